/*
 * Paints a button from a strip of frames and lets a state machine choose the one that shows. Mouse
 * events move the machine between three states, each of which sets the opacities o1 to o3 and asks
 * for a repaint; paintEvent then draws the frames with those opacities and the label on top.
 */
#include "app/shell/QvPushButton.h"

#include <QEventTransition>
#include <QPainter>
#include <QPixmap>
#include <QState>
#include <QStateMachine>
#include <QStyleOptionButton>
#include <QStylePainter>

namespace {

const char* const kTransparent = "background-color: rgba(255, 255, 255, 0);";

}  // namespace

// Without a picture only the label is painted until setResName supplies one.
QvPushButton::QvPushButton(QWidget* parent) : QPushButton(parent) {
  setFlat(true);
  setStyleSheet(QString::fromLatin1(kTransparent));
  initStates();
}

QvPushButton::QvPushButton(const QString& picture, const QSize& size, QWidget* parent)
    : QPushButton(parent), m_picture(picture), m_frameSize(size) {
  setFixedSize(size);
  setFlat(true);
  setStyleSheet(QString::fromLatin1(kTransparent));
  initStates();
  setCursor(Qt::PointingHandCursor);
}

void QvPushButton::initStates() {
  m_machine = new QStateMachine(this);
  auto* normal = new QState(m_machine);
  auto* hover = new QState(m_machine);
  auto* pressed = new QState(m_machine);
  // Each state gives one frame full opacity and the others none.
  const auto assign = [this](QState* state, qreal a, qreal b, qreal c) {
    state->assignProperty(this, "o1", a);
    state->assignProperty(this, "o2", b);
    state->assignProperty(this, "o3", c);
    // The new look shows at once rather than at some later repaint.
    connect(state, &QState::propertiesAssigned, this, [this] { update(); });
  };
  assign(normal, 1.0, 0.0, 0.0);
  assign(hover, 0.0, 1.0, 0.0);
  assign(pressed, 0.0, 0.0, 1.0);
  const auto link = [this](QState* from, QEvent::Type type, QState* to) {
    auto* transition = new QEventTransition(this, type);
    transition->setTargetState(to);
    from->addTransition(transition);
  };
  link(normal, QEvent::Enter, hover);
  link(hover, QEvent::Leave, normal);
  // Leave is not linked from pressed, so the pressed frame stays until the release, which leads to
  // hover.
  link(hover, QEvent::MouseButtonPress, pressed);
  link(pressed, QEvent::MouseButtonRelease, hover);
  m_machine->setInitialState(normal);
  // The machine starts from the event loop; until then the members' defaults of 1, 0 and 0 already
  // give the normal look.
  m_machine->start();
}

void QvPushButton::setResName(const QString& picture, const QSize& size, const QString& toolTip) {
  setFixedSize(size);
  m_frameSize = size;
  m_picture = picture;
  if (!toolTip.isEmpty()) setToolTip(toolTip);
  update();
}

void QvPushButton::setResName(const QString& picture, int frames) {
  const QPixmap strip(picture);
  // A strip 300 wide with 3 frames gives a width of 100. The division drops a remainder, and a
  // count of zero or less keeps the earlier frame size.
  if (frames > 0) m_frameSize = QSize(strip.width() / frames, strip.height());
  setFixedSize(m_frameSize);
  m_picture = picture;
  update();
}

void QvPushButton::onAnimationChanged(const QVariant&) { update(); }

void QvPushButton::paintEvent(QPaintEvent*) {
  // A default QSize is invalid, so nothing is drawn from the strip before a frame size is set.
  if (!m_picture.isEmpty() && m_frameSize.isValid()) {
    // This painter ends with the block, since a second one may not be opened on the same widget
    // while it is active.
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, true);
    const QPixmap strip(m_picture);
    const qreal opacity[3] = {m_o1, m_o2, m_o3};
    // With frames 100 wide the source starts at 0, 100 and 200; each is scaled to the button if
    // the sizes differ.
    for (int k = 0; k < 3; ++k) {
      painter.setOpacity(opacity[k]);
      painter.drawPixmap(QRect(0, 0, width(), height()), strip,
                         QRect(QPoint(k * m_frameSize.width(), 0), m_frameSize));
    }
  }
  // Only the label (text or icon) goes on top: a style may draw a panel
  // under a pressed flat button, which would cover the pressed frame.
  QStylePainter label(this);
  QStyleOptionButton option;
  initStyleOption(&option);
  label.drawControl(QStyle::CE_PushButtonLabel, option);
}
