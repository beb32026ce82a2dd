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
  m_icons.setNormal(picture);
  setSSText(SSStripFrames::cutPicture(picture, orientation, frameSize), kind, first);
}

void SSToolButton::setSSText(QString frames, int kind, int first) {
  const std::optional<QString> sheet = SSStripFrames::rules(borderTemplates(), m_icons.normal(), frames, kind, first);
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
  m_icons.set(std::move(normal), std::move(hover), std::move(pressed), std::move(disabled));
  showIcon(m_icons.normal());
  if (!m_filterInstalled) {
    // Hover enter and leave reach a widget only with this attribute.
    setAttribute(Qt::WA_Hover);
    installEventFilter(this);
    m_filterInstalled = true;
  }
}

void SSToolButton::switchStatusIcon() { m_icons.switchNormalAndHover(); }

void SSToolButton::setListButtonHidden(bool hidden, QWidget* list) { SSStatusIcons::hideInList(this, hidden, list); }

void SSToolButton::Init() { m_icons.clearPressed(); }

void SSToolButton::showIcon(const QString& path) { setIcon(path.isEmpty() ? QIcon() : QIcon(path)); }

bool SSToolButton::eventFilter(QObject* watched, QEvent* event) {
  if (watched != this) return QToolButton::eventFilter(watched, event);
  const SSStatusIcons::Outcome outcome = m_icons.onEvent(event->type(), isEnabled(), isChecked(), isCheckable());
  if (outcome.show) showIcon(*outcome.show);
  if (m_hoverSignals && outcome.entered) emit MouseEnter();
  if (m_hoverSignals && outcome.left) emit MouseLeave();
  return QToolButton::eventFilter(watched, event);
}
