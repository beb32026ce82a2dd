/*
 * Turns mouse events on a picture widget into view requests for a playback session and draws the
 * dragged band from the session's draw callback. The event filter changes the zoom state or builds
 * a fisheye request on the main thread; updateDrawState then copies what drawing needs under a
 * lock, and drawCallback reads only that copy. A registry keyed by session token links the two
 * sides, so attach must come before a band can show, and detach before the session or the control
 * goes.
 */
#include "localplayback/player/QVLocalPictureControl.h"

#include <QEvent>
#include <QMouseEvent>
#include <QWidget>
#include <map>

#include "widgets/video/OverrideCursor.h"
#include "wrapper/qt/devRecords.h"

namespace {

// Lock order: the registry's lock, then a control's draw lock.
std::mutex s_registryLock;
// The pointers are not owned: attach enters a control, and detach, which the destructor also runs,
// takes it out before the object dies.
std::map<quintptr, QVLocalPictureControl*> s_controls;

}  // namespace

QVLocalPictureControl::QVLocalPictureControl(QWidget* picture, QObject* parent) : QObject(parent), m_picture(picture) {
  if (picture) picture->installEventFilter(this);
}

QVLocalPictureControl::~QVLocalPictureControl() { detach(); }

void QVLocalPictureControl::attach(QVLocalPlayApi* api, int vendor, void* session, quintptr token) {
  detach();
  m_api = api;
  m_vendor = vendor;
  m_session = session;
  m_token = token;
  {
    // The control is registered before its draw state is published. A callback that comes in
    // between finds the empty state left by detach, with no api or session, and draws nothing.
    std::lock_guard<std::mutex> lock(s_registryLock);
    s_controls[token] = this;
  }
  updateDrawState();
}

void QVLocalPictureControl::detach() {
  if (m_token != 0) {
    std::lock_guard<std::mutex> lock(s_registryLock);
    s_controls.erase(m_token);
  }
  m_token = 0;
  m_api = nullptr;
  m_session = nullptr;
  // A callback that found the control before it left has finished drawing.
  std::lock_guard<std::mutex> draw(m_drawMutex);
  m_drawState = DrawState();
}

void QVLocalPictureControl::startZoom() {
  m_zoomOn = true;
  replaceOverrideCursor(zoomMouseCursor());
  updateDrawState();
}

void QVLocalPictureControl::resetZoom() {
  m_zoomOn = false;
  m_zoom = videozoom::ZoomState();
  m_points = fisheyemouse::MousePoints();
  updateDrawState();
  sendViewArea(videozoom::viewRect(QRect(), m_picture ? m_picture->size() : QSize()));
  replaceOverrideCursor(QCursor(Qt::ArrowCursor));
}

bool QVLocalPictureControl::eventFilter(QObject* watched, QEvent* event) {
  if (watched == m_picture) {
    // The size is published again in either mode, because the draw callback works out the band
    // from this copy and never asks the widget.
    if (event->type() == QEvent::Resize) updateDrawState();
    if (m_zoomOn)
      zoomEvent(event);
    else if (m_fisheyeOn)
      fisheyeEvent(event);
  }
  return QObject::eventFilter(watched, event);
}

void QVLocalPictureControl::zoomEvent(QEvent* event) {
  const QSize size = m_picture ? m_picture->size() : QSize();
  switch (event->type()) {
    case QEvent::MouseButtonPress:
      videozoom::press(m_zoom, videozoom::eventPoint(static_cast<QMouseEvent*>(event)->localPos()));
      break;
    case QEvent::MouseMove:
      if (!videozoom::move(m_zoom, videozoom::eventPoint(static_cast<QMouseEvent*>(event)->localPos()))) return;
      break;
    case QEvent::MouseButtonRelease: {
      const qv_rect shown = videozoom::release(m_zoom, size);
      updateDrawState();
      sendViewArea(shown);
      return;
    }
    case QEvent::Enter:
      replaceOverrideCursor(zoomMouseCursor());
      return;
    case QEvent::Leave:
      replaceOverrideCursor(QCursor(Qt::ArrowCursor));
      return;
    default:
      return;
  }
  updateDrawState();
}

void QVLocalPictureControl::fisheyeEvent(QEvent* event) {
  const QByteArray request =
      fisheyemouse::mouseRequest(event, m_points, m_picture ? m_picture->size() : QSize());
  // The answer is not read: a refused message changes nothing here.
  if (!request.isEmpty() && m_api && m_session) m_api->fisheyeMouse(m_vendor, m_session, request);
}

void QVLocalPictureControl::sendViewArea(const qv_rect& area) {
  if (m_api && m_session) m_api->viewArea(m_vendor, m_session, area);
}

void QVLocalPictureControl::updateDrawState() {
  DrawState state;
  state.api = m_api;
  state.vendor = m_vendor;
  state.session = m_session;
  state.zoom = m_zoomOn;
  state.band = m_zoom.band;
  if (m_picture) {
    state.width = m_picture->width();
    state.height = m_picture->height();
  }
  // The copy is built before the lock is taken, so the player's thread waits for no more than one
  // assignment.
  std::lock_guard<std::mutex> draw(m_drawMutex);
  m_drawState = state;
}

void QVLocalPictureControl::drawCallback(void* /*view*/, void* context) {
  const auto* session = static_cast<const _Session_Context_*>(context);
  if (!session) return;
  const quintptr token = reinterpret_cast<quintptr>(session->user);
  // The registry lock is held until the draw lock is taken. Released earlier, it would let detach
  // erase the entry and the destructor free the control between the lookup and the lock. Held this
  // way, detach waits in its last step until the drawing is over.
  std::unique_lock<std::mutex> registry(s_registryLock);
  const auto found = s_controls.find(token);
  if (found == s_controls.end()) return;
  QVLocalPictureControl* control = found->second;
  std::lock_guard<std::mutex> draw(control->m_drawMutex);
  registry.unlock();
  const DrawState& state = control->m_drawState;
  if (!state.zoom || !state.api || !state.session) return;
  state.api->drawRect(state.vendor, state.session, kBandColour, videozoom::bandRect(state.band, state.width,
                                                                                     state.height));
}
