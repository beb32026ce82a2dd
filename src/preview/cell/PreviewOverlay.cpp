/*
 * Guards what a cell draws over its video. Each public method holds the one mutex while it changes
 * or copies the state, and the changing ones tell the session when the drawing may differ. draw()
 * then turns the state into a plan and carries it out on that session. Picture lists and their
 * counts are set together, because the plan sees only the counts.
 */
#include "preview/cell/PreviewOverlay.h"

using previewoverlay::OverlayDraw;
using previewoverlay::OverlayState;

void PreviewOverlay::attach(const DevSessionView& session) {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_session = session;
  m_state.sessionOpen = bool(session);
  drawingChangedLocked();
}

PreviewOverlay::Pictures PreviewOverlay::detach() {
  std::lock_guard<std::mutex> lock(m_mutex);
  // Has to come before the session is cleared, since without a session nobody is told.
  drawingChangedLocked();  // the callback draws nothing from now on
  m_session = DevSessionView();
  m_state.sessionOpen = false;
  m_state.standardCount = 0;
  m_state.secondCount = 0;
  m_alarmLeft = 0;
  Pictures out;
  // The swap leaves the stored lists empty, so the caller now holds the handles.
  std::swap(out, m_pictures);
  return out;
}

void PreviewOverlay::setStandardPictures(const QList<void*>& pictures) {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_pictures.standard = pictures;
  m_state.standardCount = pictures.size();
  drawingChangedLocked();
}

void PreviewOverlay::setSecondPictures(const QList<void*>& pictures) {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_pictures.second = pictures;
  m_state.secondCount = pictures.size();
  drawingChangedLocked();
}

bool PreviewOverlay::hasStandardPictures() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return !m_pictures.standard.isEmpty();
}

bool PreviewOverlay::hasSecondPictures() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return !m_pictures.second.isEmpty();
}

void PreviewOverlay::change(const std::function<void(OverlayState&)>& edit) {
  std::lock_guard<std::mutex> lock(m_mutex);
  const OverlayState before = m_state;
  // The edit runs with the mutex held, and std::mutex is not recursive, so it must not call this
  // object's methods.
  edit(m_state);
  // The marks are drawn in fractions of the cell: a new size moves them too.
  if (m_state.width != before.width || m_state.height != before.height ||
      previewoverlay::planOverlay(m_state) != previewoverlay::planOverlay(before))
    drawingChangedLocked();
}

void PreviewOverlay::drawingChangedLocked() {
  // Does nothing before attach() and after detach().
  if (m_session) m_session.drawingChanged();
}

OverlayState PreviewOverlay::state() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_state;
}

int PreviewOverlay::alarmLeft() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_alarmLeft;
}

void PreviewOverlay::draw() {
  // Held while drawing: detach() waits for the picture in progress.
  std::lock_guard<std::mutex> lock(m_mutex);
  if (!m_session) return;
  // Only this call stores the alarm mark's edge; the plans compared in change() pass no pointer
  // and leave it alone.
  const QList<OverlayDraw> draws = previewoverlay::planOverlay(m_state, &m_alarmLeft);
  const int w = m_state.width, h = m_state.height;
  for (const OverlayDraw& d : draws) {
    const qv_rect rect = previewoverlay::fractionRect(d.rect, w, h);
    if (d.kind == OverlayDraw::ZoomRect) {
      m_session.drawRect(qv_color{1.0f, 0.0f, 0.0f}, &rect, 1);
      continue;
    }
    const QList<void*>& set = d.secondSet ? m_pictures.second : m_pictures.standard;
    // An index outside the set becomes null, and a null handle is skipped like a missing picture.
    void* picture = d.picture >= 0 && d.picture < set.size() ? set.at(d.picture) : nullptr;
    if (picture) m_session.drawPicture(picture, &rect, 1.0f);
  }
}
