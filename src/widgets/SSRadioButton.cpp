/*
 * Builds the indicator's style sheet from a picture strip or from single pictures. Both strip
 * methods go through stateRules(), and setBorderImage keeps the path that a later setSSText uses
 * with its own frame list. Each setter that writes a sheet replaces the whole of it, so a size
 * rule lasts only until the next one.
 */
#include "widgets/SSRadioButton.h"

#include <QtDebug>

#include "widgets/SSStripFrames.h"

namespace {

// The one kind with a rule for the checked state; its rules are also written to the debug output.
constexpr int kCheckableKind = 7;

// The unchecked rule takes the normal rule's place in the kind table.
const SSStripFrames::Templates& indicatorTemplates() {
  static const SSStripFrames::Templates templates{
      QStringLiteral("QRadioButton::indicator:unchecked{image:url(%1) %2;}"),
      QStringLiteral("QRadioButton::indicator:hover{image:url(%1) %2;}"),
      QStringLiteral("QRadioButton::indicator:pressed{image:url(%1) %2;}"),
      QStringLiteral("QRadioButton::indicator:checked{image:url(%1) %2;}"),
      QString(),
      QStringLiteral("QRadioButton::indicator:disabled{image:url(%1) %2;}"),
  };
  return templates;
}

QString sizeRule(int size) {
  // 0 means no rule, so the indicator keeps the size it has otherwise; 16 gives a square of 16px
  // by 16px.
  if (size == 0) return QString();
  return QStringLiteral("QRadioButton::indicator { width: %1px;height: %2px; }").arg(size).arg(size);
}

std::optional<QString> stateRules(const QString& path, const QString& frames, int kind, int first) {
  std::optional<QString> rules = SSStripFrames::rules(indicatorTemplates(), path, frames, kind, first);
  if (rules && kind == kCheckableKind) qDebug() << "SSRadioButton rules:" << *rules;
  return rules;
}

}  // namespace

SSRadioButton::SSRadioButton(QWidget* parent) : QRadioButton(parent) {}

SSRadioButton::~SSRadioButton() = default;

void SSRadioButton::setBorderImage(const QString& picture, const int& orientation, const int& frameSize,
                                   const int& kind, const int& indicatorSize, const int& first) {
  m_imagePath = picture;
  const std::optional<QString> rules =
      stateRules(m_imagePath, SSStripFrames::cutPicture(picture, orientation, frameSize), kind, first);
  const QString size = sizeRule(indicatorSize);
  // An unknown kind with a size still sets the size rule; only when both parts are missing does
  // the old sheet stay.
  if (!rules && size.isEmpty()) return;
  setStyleSheet(size + rules.value_or(QString()));
}

void SSRadioButton::setSSText(QString frames, int kind, int first) {
  const std::optional<QString> rules = stateRules(m_imagePath, frames, kind, first);
  if (rules) setStyleSheet(*rules);
}

void SSRadioButton::setImage(const QString& unchecked, const QString& hover, const QString& pressed,
                             const QString& disabled, int indicatorSize) {
  // Where several rules match with equal weight, the later one wins, so the order counts: a
  // checked button under the pointer shows the checked picture rather than the hover one, and a
  // disabled one shows the disabled picture.
  QString sheet = sizeRule(indicatorSize);
  if (!unchecked.isEmpty()) sheet += QStringLiteral("QRadioButton::indicator:unchecked{image: url(%1);}").arg(unchecked);
  if (!hover.isEmpty()) sheet += QStringLiteral("QRadioButton::indicator:hover{image: url(%1);}").arg(hover);
  if (!pressed.isEmpty()) {
    sheet += QStringLiteral("QRadioButton::indicator:pressed{image: url(%1);padding: 1px; margin: 1px;}").arg(pressed);
    sheet += QStringLiteral("QRadioButton::indicator:checked{image: url(%1);}").arg(pressed);
  } else {
    // Without a pressed picture there is no checked rule either, so a checked button gets no
    // picture of its own from this sheet.
    sheet += QStringLiteral("QRadioButton::indicator:pressed{padding: 1px; margin: 1px;}");
  }
  if (!disabled.isEmpty()) sheet += QStringLiteral("QRadioButton::indicator:disabled{image: url(%1);}").arg(disabled);
  setStyleSheet(sheet);
}
