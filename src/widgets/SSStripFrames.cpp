/*
 * Turns a picture strip into style rules in two steps: cut() writes the insets of the frames as a
 * text list, and rules() walks the kind's row in the table, picks a frame for each state and fills
 * the widget's templates. The list is plain text, so callers can also pass one of their own.
 * imageRules() is a separate path for single pictures and uses no frames.
 */
#include "widgets/SSStripFrames.h"

#include <QImageReader>
#include <QStringList>
#include <vector>

namespace {

enum State { N, H, P, C, U, D };

struct Rule {
  State state;
  int offset;
};

// The rules of each kind, in order, with the frame offset of each.
const std::vector<std::vector<Rule>>& kindTable() {
  // The row number is the kind, so rows must keep their places. The order inside a row counts too,
  // as a later rule of equal weight wins, which is why D stands last. In kind 7 P and C share a
  // frame: with first 4 they both take frame 6, and D takes 7.
  static const std::vector<std::vector<Rule>> table = {
      {{N, 0}},
      {{H, 0}},
      {{P, 0}},
      {{N, 0}, {H, 1}},
      {{N, 0}, {H, 1}, {P, 2}},
      {{N, 0}, {H, 1}, {D, 2}},
      {{N, 0}, {H, 1}, {P, 2}, {D, 3}},
      {{N, 0}, {U, 0}, {H, 1}, {P, 2}, {C, 2}, {D, 3}},
      {{N, 0}, {D, 1}},
  };
  return table;
}

const QString& templateOf(const SSStripFrames::Templates& t, State state) {
  switch (state) {
    case N: return t.normal;
    case H: return t.hover;
    case P: return t.pressed;
    case C: return t.checked;
    case U: return t.unchecked;
    case D: break;
  }
  return t.disabled;
}

QString insets(int top, int right, int bottom, int left) {
  return QStringLiteral("%1 %2 %3 %4").arg(top).arg(right).arg(bottom).arg(left);
}

}  // namespace

QString SSStripFrames::cut(const QSize& picture, int orientation, int frameSize) {
  const int w = picture.isValid() ? picture.width() : 0;
  const int h = picture.isValid() ? picture.height() : 0;
  // Tested before the frame size, so an unknown orientation gives the whole picture even with a
  // frame size of 0.
  if (orientation < 1 || orientation > 4) return insets(0, 0, 0, 0);
  if (frameSize <= 0) return QString();  // no frame size cuts nothing
  // The division drops a remainder: 100 pixels with frames of 30 give 3 frames, and the 10 left
  // over stay in the far inset.
  const int n = (orientation >= 3 ? w : h) / frameSize;
  QStringList frames;
  for (int t = 0; t < n; ++t) {
    // near and far are the pixels cut off before and after the frame. For a width of 120, frames
    // of 30 and t = 1 they are 30 and 60, which gives "0 60 0 30" from left to right and "0 30 0
    // 60" from right to left.
    const int near = t * frameSize;
    const int far = (orientation >= 3 ? w : h) - (t + 1) * frameSize;
    switch (orientation) {
      case 1: frames.append(insets(near, 0, far, 0)); break;
      case 2: frames.append(insets(far, 0, near, 0)); break;
      case 3: frames.append(insets(0, far, 0, near)); break;
      default: frames.append(insets(0, near, 0, far)); break;
    }
  }
  return frames.join(QLatin1Char(':'));
}

QString SSStripFrames::cutPicture(const QString& path, int orientation, int frameSize) {
  return cut(QImageReader(path).size(), orientation, frameSize);
}

QString SSStripFrames::frame(const QString& frames, int index) {
  if (index < 0) return QString();
  const QStringList sections = frames.split(QLatin1Char(':'));
  return index < sections.size() ? sections.at(index) : QString();
}

std::optional<QString> SSStripFrames::rules(const Templates& templates, const QString& path, const QString& frames,
                                            int kind, int first, int lastKind) {
  // No value means the kind is refused and the caller keeps its sheet; an empty text would be a
  // valid sheet without rules. The table size is checked as well, so a larger lastKind cannot
  // index past it.
  if (kind < 0 || kind > lastKind || kind >= static_cast<int>(kindTable().size())) return std::nullopt;
  QString sheet;
  for (const Rule& rule : kindTable()[static_cast<size_t>(kind)]) {
    const QString& pattern = templateOf(templates, rule.state);
    if (pattern.isEmpty()) continue;
    // One substitution for both, so a "%2" inside the path stays as it is.
    sheet += pattern.arg(path, frame(frames, first + rule.offset));
  }
  return sheet;
}

QString SSStripFrames::imageRules(const QString& buttonClass, const QString& normal, const QString& hover,
                                  const QString& pressed, const QString& disabled, bool pressedRule) {
  QString sheet;
  if (!normal.isEmpty()) sheet += QStringLiteral("%1{image: url(%2);}").arg(buttonClass, normal);
  if (!hover.isEmpty()) sheet += QStringLiteral("%1:hover{image: url(%2);}").arg(buttonClass, hover);
  // Stands after the hover rule because a pressed button is normally hovered too, and the later
  // rule wins.
  if (pressedRule) {
    if (!pressed.isEmpty())
      sheet += QStringLiteral("%1:pressed{image: url(%2);padding: 1px; margin: 1px;}").arg(buttonClass, pressed);
    else
      sheet += QStringLiteral("%1:pressed{padding: 1px; margin: 1px;}").arg(buttonClass);
  }
  if (!disabled.isEmpty()) sheet += QStringLiteral("%1:disabled{image: url(%2);}").arg(buttonClass, disabled);
  return sheet;
}
