#include "widgets/SSToolButton.h"

#include <QEvent>
#include <QIcon>

#include "widgets/SSStripFrames.h"

namespace {

const SSStripFrames::Templates& borderTemplates() {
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
  m_imagePath = picture;
  setSSText(SSStripFrames::cutPicture(picture, orientation, frameSize), kind, first);
}

void SSToolButton::setSSText(QString frames, int kind, int first) {
  const std::optional<QString> sheet = SSStripFrames::rules(borderTemplates(), m_imagePath, frames, kind, first);
  if (sheet) setStyleSheet(*sheet);
}

void SSToolButton::setImage(const QString& normal, const QString& hover, const QString& pressed,
                            const QString& disabled) {
  QString sheet;
  if (!normal.isEmpty()) sheet += QStringLiteral("QToolButton{image: url(%1);}").arg(normal);
  if (!hover.isEmpty()) sheet += QStringLiteral("QToolButton:hover{image: url(%1);}").arg(hover);
  if (!pressed.isEmpty())
    sheet += QStringLiteral("QToolButton:pressed{image: url(%1);padding: 1px; margin: 1px;}").arg(pressed);
  else
    sheet += QStringLiteral("QToolButton:pressed{padding: 1px; margin: 1px;}");
  if (!disabled.isEmpty()) sheet += QStringLiteral("QToolButton:disabled{image: url(%1);}").arg(disabled);
  setStyleSheet(sheet);
}

void SSToolButton::setStatusIcon(QString normal, QString hover, QString pressed, QString disabled) {
  m_imagePath = std::move(normal);
  m_hoverIcon = std::move(hover);
  m_pressedIcon = std::move(pressed);
  m_disabledIcon = std::move(disabled);
  showIcon(m_imagePath);
  if (!m_filterInstalled) {
    // Hover enter and leave reach a widget only with this attribute.
    setAttribute(Qt::WA_Hover);
    installEventFilter(this);
    m_filterInstalled = true;
  }
}

void SSToolButton::switchStatusIcon() { std::swap(m_imagePath, m_hoverIcon); }

void SSToolButton::setListButtonHidden(bool hidden, QWidget* list) {
  setHidden(hidden);
  if (list) list->setFixedHeight(list->height() + (hidden ? -height() : height()));
}

void SSToolButton::Init() { m_pressedIconShown = false; }

void SSToolButton::showIcon(const QString& path) { setIcon(path.isEmpty() ? QIcon() : QIcon(path)); }

bool SSToolButton::eventFilter(QObject* watched, QEvent* event) {
  if (watched != this) return QToolButton::eventFilter(watched, event);
  const bool enabled = isEnabled();
  const QEvent::Type type = event->type();
  if (type == QEvent::HoverEnter && enabled && !isChecked()) {
    if (!m_hoverIcon.isEmpty()) {
      showIcon(m_hoverIcon);
      if (m_hoverSignals) emit MouseEnter();
    }
  } else if (type == QEvent::HoverLeave && enabled && !isChecked()) {
    if (!m_imagePath.isEmpty()) {
      showIcon(m_imagePath);
      if (m_hoverSignals) emit MouseLeave();
    }
  } else if (enabled && ((isChecked() && !m_pressedIconShown) || type == QEvent::MouseButtonPress)) {
    if (!m_pressedIcon.isEmpty()) showIcon(m_pressedIcon);
    m_pressedIconShown = true;
  } else if (type == QEvent::EnabledChange) {
    if (enabled)
      showIcon(m_imagePath);
    else if (!m_disabledIcon.isEmpty())
      showIcon(m_disabledIcon);
  } else if (isCheckable() && !isChecked() && m_pressedIconShown) {
    showIcon(m_imagePath);
    m_pressedIconShown = false;
  }
  return QToolButton::eventFilter(watched, event);
}
