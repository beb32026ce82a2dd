/*
 * Forwards a view's drawing calls to its device object, here rather than in the header because
 * that one only forward-declares devBase.
 */
#include "wrapper/qt/DevSessionView.h"

#include "wrapper/qt/devBase.h"

int DevSessionView::drawRect(qv_color colour, const qv_rect* rect, int width) const {
  return *this ? m_device->drawRect(m_session, colour, rect, width) : -1;
}

int DevSessionView::drawPicture(void* picture, const qv_rect* rect, float alpha) const {
  return *this ? m_device->drawPicture(m_session, picture, rect, alpha) : -1;
}

int DevSessionView::drawingChanged() const { return *this ? m_device->drawingChanged(m_session) : -1; }
