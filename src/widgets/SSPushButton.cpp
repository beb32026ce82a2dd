/*
 * Skins a push button in two independent ways. Strip frames or single pictures become a style
 * sheet, and a later sheet replaces the earlier one whole; status icons are swapped by an event
 * filter that the button installs on itself at the first setStatusIcon. The two meet in m_icons,
 * whose normal path serves both as the strip picture and as the normal icon.
 */
#include "widgets/SSPushButton.h"

#include <QEvent>

#include "widgets/SSStripFrames.h"

namespace {

// The shared kind table goes on to 7 and 8; this limit makes rules() refuse them, so the sheet
// stays as it was.
constexpr int kLastPushKind = 6;

const SSStripFrames::Templates& pushButtonTemplates() {
  static const SSStripFrames::Templates templates{
      QStringLiteral("QPushButton{border-image:url(%1) %2;}"),
      QStringLiteral("QPushButton:hover{border-image:url(%1) %2;}"),
      QStringLiteral("QPushButton:pressed{border-image:url(%1) %2; padding: 1px; margin: 1px;}"),
      QString(),
      QString(),
      QStringLiteral("QPushButton:disabled{border-image:url(%1) %2;}"),
  };
  return templates;
}

}  // namespace

SSPushButton::SSPushButton(QWidget* parent) : QPushButton(parent) {}

SSPushButton::~SSPushButton() = default;

void SSPushButton::setBorderImage(const QString& picture, const int& orientation, const int& frameSize,
                                  const int& kind, const int& first) {
  // Must come before setSSText, which reads the path back from m_icons to fill the url of the
  // rules.
  m_icons.setNormal(picture);
  setSSText(SSStripFrames::cutPicture(picture, orientation, frameSize), kind, first);
}

void SSPushButton::setSSText(QString frames, int kind, int first) {
  const std::optional<QString> sheet =
      SSStripFrames::rules(pushButtonTemplates(), m_icons.normal(), frames, kind, first, kLastPushKind);
  if (sheet) setStyleSheet(*sheet);
}

void SSPushButton::setImage(const QString& normal, const QString& hover, const QString& pressed,
                            const QString& disabled, int noPressed) {
  // The flag is turned round here: noPressed 0 asks for the pressed rule, any other value leaves
  // it out.
  setStyleSheet(
      SSStripFrames::imageRules(QStringLiteral("QPushButton"), normal, hover, pressed, disabled, noPressed == 0));
}

void SSPushButton::setStatusIcon(QString normal, QString hover, QString pressed, QString disabled) {
  m_icons.set(this, std::move(normal), std::move(hover), std::move(pressed), std::move(disabled));
}

void SSPushButton::switchStatusIcon() { m_icons.switchNormalAndHover(); }

void SSPushButton::setListButtonHidden(bool hidden, QWidget* list) { SSStatusIcons::hideInList(this, hidden, list); }

void SSPushButton::Init() { m_icons.clearPressed(); }

bool SSPushButton::eventFilter(QObject* watched, QEvent* event) {
  if (watched != this) return QPushButton::eventFilter(watched, event);
  // A filter runs before the button handles the event, so on a mouse press isChecked() still gives
  // the state before the click. The event is then passed on, and the button works as usual.
  const SSStatusIcons::Outcome outcome = m_icons.onEvent(event->type(), isEnabled(), isChecked(), isCheckable());
  SSStatusIcons::apply(this, outcome);
  return QPushButton::eventFilter(watched, event);
}
