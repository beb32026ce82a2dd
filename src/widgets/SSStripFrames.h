// What the skinned buttons share: cutting a picture strip into state frames
// (the frame list "top right bottom left:..." of border-image insets) and
// joining the state rules of a skin kind into a style sheet.
#pragma once

#include <QSize>
#include <QString>
#include <optional>

class SSStripFrames {
 public:
  // The rule templates of one widget class, %1 the picture path and %2 a
  // frame's insets; an empty template writes no rule.
  struct Templates {
    QString normal;
    QString hover;
    QString pressed;
    QString checked;
    QString unchecked;
    QString disabled;
  };

  // The frame list of a picture of the given size: orientation 1 top to
  // bottom, 2 bottom to top, 3 left to right, 4 right to left, any other one
  // frame of four 0 insets; empty when not even one frame fits.
  static QString cut(const QSize& picture, int orientation, int frameSize);
  // The same for the picture at path (an unreadable one has size 0).
  static QString cutPicture(const QString& path, int orientation, int frameSize);
  // Section index of the list split at ":"; empty past the end.
  static QString frame(const QString& frames, int index);
  // The rules of the kind joined in its order, frames counted from first;
  // nothing for a kind outside 0 to lastKind.
  static std::optional<QString> rules(const Templates& templates, const QString& path, const QString& frames, int kind,
                                      int first, int lastKind = 8);
  // The rules of one picture per state for a button class ("QToolButton"):
  // empty paths write no rule; with pressedRule a pressed button shifts by
  // one pixel, with or without a pressed picture.
  static QString imageRules(const QString& buttonClass, const QString& normal, const QString& hover,
                            const QString& pressed, const QString& disabled, bool pressedRule);
};
