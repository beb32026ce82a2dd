/*
 * Provides a native window that paints a plain background through Qt, or leaves its pixels alone
 * while the player draws into it.
 */
#include "preview/cell/VideoScreen.h"

#include <QPainter>

namespace {
const QColor kVideoBackground(18, 27, 35);
}

VideoScreen::VideoScreen(QWidget* parent) : QWidget(parent) {
  setAttribute(Qt::WA_NativeWindow);
  setAttribute(Qt::WA_NoSystemBackground);
}

void VideoScreen::setNativeRendering(bool on) {
  m_native = on;
  setAttribute(Qt::WA_PaintOnScreen, on);
  update();
}

void* VideoScreen::playWindow() { return reinterpret_cast<void*>(winId()); }

// Matches WA_PaintOnScreen: Qt expects a null engine from widgets drawn by other means.
QPaintEngine* VideoScreen::paintEngine() const { return m_native ? nullptr : QWidget::paintEngine(); }

void VideoScreen::paintEvent(QPaintEvent*) {
  if (m_native) return;
  QPainter painter(this);
  painter.fillRect(rect(), kVideoBackground);
}
