// The skinned tool button of pages, title bars and control bars: its look
// comes from a picture strip cut into state frames (setBorderImage) or from
// one picture per state (setImage), and it can swap four icons on hover,
// press, check and enable changes (setStatusIcon).
#pragma once

#include <QString>
#include <QToolButton>

#include "widgets/SSStatusIcons.h"

class SSToolButton : public QToolButton {
  Q_OBJECT

 public:
  // hoverSignals: hover changes that swap the icon also emit MouseEnter and
  // MouseLeave.
  explicit SSToolButton(QWidget* parent = nullptr, bool hoverSignals = false);
  ~SSToolButton() override;

  // Cuts the strip at picture into frames of frameSize pixels (orientation
  // 1 top-down, 2 bottom-up, 3 left-right, 4 right-left) and sets the state
  // rules of the kind from frame first on (setSSText).
  void setBorderImage(const QString& picture, const int& orientation, const int& frameSize, const int& kind,
                      const int& first);
  // Kinds: 0 N, 1 H, 2 P, 3 N H, 4 N H P, 5 N H D, 6 N H P D, 7 N U H P C D
  // (checkable), 8 N D; any other kind leaves the style sheet as it is.
  void setSSText(QString frames, int kind, int first);
  // One picture per state; empty paths write no rule, but a pressed button
  // always shifts by one pixel.
  void setImage(const QString& normal, const QString& hover, const QString& pressed, const QString& disabled);
  void setStatusIcon(QString normal, QString hover, QString pressed, QString disabled);
  // Exchanges the normal and hover icon paths; the icon shown changes at the
  // next event that sets one.
  void switchStatusIcon();
  // Hides or shows the button, making the list widget shorter or taller by
  // the button's height.
  void setListButtonHidden(bool hidden, QWidget* list);
  void Init();

  const QString& imagePath() const { return m_icons.normal(); }

 signals:
  void MouseEnter();
  void MouseLeave();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // The strip path of setBorderImage is the normal icon path too.
  SSStatusIcons m_icons{SSStatusIcons::Variant::Tool};
  bool m_hoverSignals;
};
