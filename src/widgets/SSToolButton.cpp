/*
 * Skins a tool button through a style sheet made from strip frames or single pictures, and through
 * status icons swapped in its own event filter. The filter gets events only after the first
 * setStatusIcon has installed it. m_icons holds the normal path for both ways, and the hover
 * signals follow from the icon outcome, not from the raw events.
 */
#include "widgets/SSToolButton.h"

#include <QEvent>

#include "widgets/SSStripFrames.h"

namespace {

// All six templates are filled, so kind 7 writes six rules here, including the unchecked one. The
// entries follow the field order of Templates; swapping two would put a state's frame under the
// wrong selector.
const SSStripFrames::Templates& toolButtonTemplates() {
  static const SSStripFrames::Templates templates{
      QStringLiteral("QToolButton{border-image:url(%1) %2;}"),
      QStringLiteral("QToolButton:hover{border-image:url(%1) %2;}"),
      QStringLiteral("QToolButton:pressed{border-image:url(%1) %2; padding: 1px; margin: 1px;}"),
      QStringLiteral("QToolButton:checked{border-image:url(%1) %2;}"),
      QStringLiteral("QToolButton:unchecked{border-image:url(%1) %2;}"),
      QStringLiteral("QToolButton:disabled{border-image:url(%1) %2;}"),
  };
  return templates;
}

}  // namespace

SSToolButton::SSToolButton(QWidget* parent, bool hoverSignals) : QToolButton(parent), m_hoverSignals(hoverSignals) {}

SSToolButton::~SSToolButton() = default;

void SSToolButton::setBorderImage(const QString& picture, const int& orientation, const int& frameSize,
                                  const int& kind, const int& first) {
  // Stored first because setSSText takes the path from m_icons. It is also the icon a later hover
  // leave brings back, until setStatusIcon sets another.
  m_icons.setNormal(picture);
  setSSText(SSStripFrames::cutPicture(picture, orientation, frameSize), kind, first);
}

void SSToolButton::setSSText(QString frames, int kind, int first) {
  const std::optional<QString> sheet =
      SSStripFrames::rules(toolButtonTemplates(), m_icons.normal(), frames, kind, first);
  // Without a value the kind is outside 0 to 8 and the current sheet stays.
  if (sheet) setStyleSheet(*sheet);
}

void SSToolButton::setImage(const QString& normal, const QString& hover, const QString& pressed,
                            const QString& disabled) {
  setStyleSheet(SSStripFrames::imageRules(QStringLiteral("QToolButton"), normal, hover, pressed, disabled, true));
}

void SSToolButton::setStatusIcon(QString normal, QString hover, QString pressed, QString disabled) {
  m_icons.set(this, std::move(normal), std::move(hover), std::move(pressed), std::move(disabled));
}

void SSToolButton::switchStatusIcon() { m_icons.switchNormalAndHover(); }

void SSToolButton::setListButtonHidden(bool hidden, QWidget* list) { SSStatusIcons::hideInList(this, hidden, list); }

// After this, the next event of a button that is enabled and checked shows the pressed icon again.
void SSToolButton::Init() { m_icons.clearPressed(); }

bool SSToolButton::eventFilter(QObject* watched, QEvent* event) {
  if (watched != this) return QToolButton::eventFilter(watched, event);
  const SSStatusIcons::Outcome outcome = m_icons.onEvent(event->type(), isEnabled(), isChecked(), isCheckable());
  SSStatusIcons::apply(this, outcome);
  // The signal goes out only when a hover icon was really shown: a disabled or checked button, or
  // one without a hover icon, stays silent. The icon is already changed when the slots run.
  if (m_hoverSignals && outcome.entered) emit MouseEnter();
  if (m_hoverSignals && outcome.left) emit MouseLeave();
  return QToolButton::eventFilter(watched, event);
}
