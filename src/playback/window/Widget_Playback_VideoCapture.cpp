// Clip recording, snapshot, zoom and fisheye mouse control of a playback
// window. Not yet built: every operation does nothing.
#include "playback/window/Widget_Playback_Video.h"

void Widget_Playback_Video::record() {}

void Widget_Playback_Video::capture() {}

void Widget_Playback_Video::videoZoom() {}

void Widget_Playback_Video::drawRectForZoom() {}

void Widget_Playback_Video::openFisheyeMode() {}

void Widget_Playback_Video::setFisheyeModeRsp(qvFISHEYE_COMB_TYPE_E) {}

void Widget_Playback_Video::zoomEvent(QEvent*) {}

void Widget_Playback_Video::fisheyeEvent(QEvent*) {}

void Widget_Playback_Video::resetZoomState() {
  m_zoomDrawRect = QRect();
  m_zoomArea = QRect();
  m_mousePressPos = QPoint();
  m_mouseLastPos = QPoint();
}
