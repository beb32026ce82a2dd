/*
 * Switches one widget between the player's native drawing and Qt's own; setRender() sets the flag
 * that paintEngine() and paintEvent() both follow.
 */
#include "widgets/video/Widget_Video.h"

#include <QLoggingCategory>
#include <QPaintEvent>
#include <QPainter>

namespace {

Q_LOGGING_CATEGORY(lcVideo, "qv.widgets.video")

}  // namespace

Widget_Video::Widget_Video(QWidget* parent) : QWidget(parent) {}

void Widget_Video::setRender(bool on) {
  m_render = on;
  setAttribute(Qt::WA_PaintOnScreen, on);
  setAttribute(Qt::WA_NoSystemBackground, on);
  update();
  qCDebug(lcVideo).noquote() << "set render:" << (on ? "true" : "false");
}

// WA_PaintOnScreen calls for a null engine when drawing is native; with rendering off, QPainter
// needs the normal one back.
QPaintEngine* Widget_Video::paintEngine() const { return m_render ? nullptr : QWidget::paintEngine(); }

void Widget_Video::paintEvent(QPaintEvent* event) {
  if (m_render) return;
  QPainter painter(this);
  painter.setBrush(QColor(18, 27, 35));
  painter.drawRect(QRect(QPoint(0, 0), QPoint(width() - 1, height() - 1)));
  event->accept();
}
