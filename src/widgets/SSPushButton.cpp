#include "widgets/SSPushButton.h"

#include <QEvent>
#include <QIcon>

#include "widgets/SSStripFrames.h"

namespace {

constexpr int kLastPushKind = 6;

const SSStripFrames::Templates& borderTemplates() {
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
  m_icons.setNormal(picture);
  setSSText(SSStripFrames::cutPicture(picture, orientation, frameSize), kind, first);
}

void SSPushButton::setSSText(QString frames, int kind, int first) {
  const std::optional<QString> sheet =
      SSStripFrames::rules(borderTemplates(), m_icons.normal(), frames, kind, first, kLastPushKind);
  if (sheet) setStyleSheet(*sheet);
}

void SSPushButton::setImage(const QString& normal, const QString& hover, const QString& pressed,
                            const QString& disabled, int noPressed) {
  QString sheet;
  if (!normal.isEmpty()) sheet += QStringLiteral("QPushButton{image: url(%1);}").arg(normal);
  if (!hover.isEmpty()) sheet += QStringLiteral("QPushButton:hover{image: url(%1);}").arg(hover);
  if (noPressed == 0) {
    if (!pressed.isEmpty())
      sheet += QStringLiteral("QPushButton:pressed{image: url(%1);padding: 1px; margin: 1px;}").arg(pressed);
    else
      sheet += QStringLiteral("QPushButton:pressed{padding: 1px; margin: 1px;}");
  }
  if (!disabled.isEmpty()) sheet += QStringLiteral("QPushButton:disabled{image: url(%1);}").arg(disabled);
  setStyleSheet(sheet);
}

void SSPushButton::setStatusIcon(QString normal, QString hover, QString pressed, QString disabled) {
  m_icons.set(std::move(normal), std::move(hover), std::move(pressed), std::move(disabled));
  showIcon(m_icons.normal());
  if (!m_filterInstalled) {
    setAttribute(Qt::WA_Hover);
    installEventFilter(this);
    m_filterInstalled = true;
  }
}

void SSPushButton::switchStatusIcon() { m_icons.switchNormalAndHover(); }

void SSPushButton::setListButtonHidden(bool hidden, QWidget* list) { SSStatusIcons::hideInList(this, hidden, list); }

void SSPushButton::Init() { m_icons.clearPressed(); }

void SSPushButton::showIcon(const QString& path) { setIcon(path.isEmpty() ? QIcon() : QIcon(path)); }

bool SSPushButton::eventFilter(QObject* watched, QEvent* event) {
  if (watched != this) return QPushButton::eventFilter(watched, event);
  const SSStatusIcons::Outcome outcome = m_icons.onEvent(event->type(), isEnabled(), isChecked(), isCheckable());
  if (outcome.show) showIcon(*outcome.show);
  return QPushButton::eventFilter(watched, event);
}
