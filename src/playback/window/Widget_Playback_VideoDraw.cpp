// The draw callback of a playback window's session and the state it reads.
// The player calls the callback on its own thread for every picture; it
// must not read the window's members, which the main thread changes at any
// time. It reads DrawState, a copy the main thread writes under the
// window's draw lock, and finds the window through a registry of live
// windows, so that a callback of a session the page still holds (a member
// of a synchronous playback) after the window went does nothing. The same
// registry finds a page's window by its index for a window drop.
//
// Lock order: the registry's lock, then a window's draw lock. The callback
// holds the window's draw lock while it draws, so a main-thread change of
// the state (a stop clearing the session) returns only when no picture is
// being drawn with the old state. The main thread never calls into the
// device while it holds a draw lock: the player may hold its own lock while
// it calls the callback.
#include <QGuiApplication>
#include <QCursor>
#include <mutex>
#include <set>

#include "playback/window/Widget_Playback_Video.h"
#include "widgets/video/Widget_Video.h"
#include "wrapper/qt/devRecords.h"

namespace {

std::mutex s_registryLock;
std::set<const Widget_Playback_Video*> s_windows;

}  // namespace

void Widget_Playback_Video::registerDrawWindow() {
  std::lock_guard<std::mutex> lock(s_registryLock);
  s_windows.insert(this);
}

Widget_Playback_Video* Widget_Playback_Video::pageWindow(const QvIndexObject* page, int index) {
  std::lock_guard<std::mutex> lock(s_registryLock);
  for (const Widget_Playback_Video* window : s_windows)
    if (window->m_indexObject == page && window->m_wndIndex == index) return const_cast<Widget_Playback_Video*>(window);
  return nullptr;
}

void Widget_Playback_Video::forgetDrawWindow() {
  {
    std::lock_guard<std::mutex> lock(s_registryLock);
    s_windows.erase(this);
  }
  // A callback that found the window before it left has finished drawing.
  std::lock_guard<std::mutex> draw(m_drawMutex);
  m_drawState = DrawState();
}

qv_rect Widget_Playback_Video::bandFraction(const QRect& band, int width, int height) {
  const float w = float(width > 0 ? width : 1);
  const float h = float(height > 0 ? height : 1);
  return qv_rect{float(band.left()) / w, float(band.top()) / h, float(band.right()) / w, float(band.bottom()) / h};
}

void Widget_Playback_Video::drawCallback(void* /*view*/, void* user) {
  const auto* context = static_cast<const _Session_Context_*>(user);
  if (!context || !context->user) return;
  const auto* window = static_cast<const Widget_Playback_Video*>(context->user);
  std::unique_lock<std::mutex> registry(s_registryLock);
  if (s_windows.count(window) == 0) return;
  std::lock_guard<std::mutex> draw(window->m_drawMutex);
  registry.unlock();
  const DrawState& state = window->m_drawState;
  if (!state.zoom || !state.session) return;
  const qv_color red{1.0f, 0.0f, 0.0f};
  const qv_rect rect = bandFraction(state.band, state.width, state.height);
  state.session.drawRect(red, &rect, 1);
}

void Widget_Playback_Video::updateDrawState() {
  DrawState state;
  state.zoom = m_bZoom;
  state.session = m_session.view();
  state.band = m_zoomDrawRect;
  state.width = m_video ? m_video->width() : 0;
  state.height = m_video ? m_video->height() : 0;
  std::lock_guard<std::mutex> lock(m_drawMutex);
  m_drawState = state;
}

void Widget_Playback_Video::clearDrawSession() {
  std::lock_guard<std::mutex> lock(m_drawMutex);
  m_drawState.session = DevSessionView();
  m_drawState.zoom = false;
}

Widget_Playback_Video::DrawState Widget_Playback_Video::drawState() const {
  std::lock_guard<std::mutex> lock(m_drawMutex);
  return m_drawState;
}

void Widget_Playback_Video::setArrowCursor() {
  if (QGuiApplication::overrideCursor())
    QGuiApplication::changeOverrideCursor(QCursor(Qt::ArrowCursor));
  else
    QGuiApplication::setOverrideCursor(QCursor(Qt::ArrowCursor));
}
