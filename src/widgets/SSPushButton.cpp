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
  m_imagePath = picture;
  setSSText(SSStripFrames::cutPicture(picture, orientation, frameSize), kind, first);
}

void SSPushButton::setSSText(QString frames, int kind, int first) {
  const std::optional<QString> sheet =
      SSStripFrames::rules(borderTemplates(), m_imagePath, frames, kind, first, kLastPushKind);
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
  m_imagePath = std::move(normal);
  m_hoverIcon = std::move(hover);
  m_pressedIcon = std::move(pressed);
  m_disabledIcon = std::move(disabled);
  showIcon(m_imagePath);
  if (!m_filterInstalled) {
    setAttribute(Qt::WA_Hover);
    installEventFilter(this);
    m_filterInstalled = true;
  }
}

void SSPushButton::switchStatusIcon() { std::swap(m_imagePath, m_hoverIcon); }

void SSPushButton::setListButtonHidden(bool hidden, QWidget* list) {
  setHidden(hidden);
  if (list) list->setFixedHeight(list->height() + (hidden ? -height() : height()));
}

void SSPushButton::Init() { m_pressedIconShown = false; }

void SSPushButton::showIcon(const QString& path) { setIcon(path.isEmpty() ? QIcon() : QIcon(path)); }

bool SSPushButton::eventFilter(QObject* watched, QEvent* event) {
  if (watched != this) return QPushButton::eventFilter(watched, event);
  const bool enabled = isEnabled();
  const QEvent::Type type = event->type();
  if (type == QEvent::HoverEnter && enabled && !isChecked()) {
    if (!m_hoverIcon.isEmpty()) showIcon(m_hoverIcon);
  } else if (type == QEvent::HoverLeave && enabled && !isChecked()) {
    if (!m_imagePath.isEmpty()) showIcon(m_imagePath);
  } else if (enabled && ((isChecked() && !m_pressedIconShown) || type == QEvent::MouseButtonPress)) {
    if (!m_pressedIcon.isEmpty())
      showIcon(m_pressedIcon);
    else if (!m_hoverIcon.isEmpty())
      showIcon(m_hoverIcon);
    m_pressedIconShown = true;
  } else if (isCheckable() && !isChecked() && m_pressedIconShown) {
    showIcon(m_imagePath);
    m_pressedIconShown = false;
  }
  return QPushButton::eventFilter(watched, event);
}
