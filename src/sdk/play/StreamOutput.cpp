/*
 * Brings the pictures of a stream to the window's renderer and passes the host's settings and
 * drawing calls on to it. Show draws a new picture and Refresh draws one again; both settle the
 * fisheye mode, offer the prepared picture and draw through DrawWithHostLocked. The renderer is
 * used under m_renderMutex, and FreeToShow and Prepare only try that lock. Two counters, changes
 * announced and changes drawn, decide whether the host's draw callback has work to do.
 */
#include "sdk/play/StreamOutput.h"

#include "sdk/base/FrameHeadUtil.h"
#include "sdk/base/OwnerLock.h"
#include "sdk/play/PlayLib.h"
#include "sdk/play/RenderFactory.h"
#include "sdk/play/render/BaseRender.h"

CStreamOutput::CStreamOutput(CStreamMessages& messages, int rendererKind)
    : m_messages(messages),
      m_rendererKind(rendererKind),
      m_appliedFishMode(kQvFishEyeModeOff),
      m_requestedFishMode(kQvFishEyeModeOff) {}

CStreamOutput::~CStreamOutput() { ReleaseRenderer(); }

void CStreamOutput::ReleaseRenderer() {
  std::lock_guard<std::mutex> lock(m_renderMutex);
  m_renderer.reset();
}

int CStreamOutput::SetPlayWnd(void* view) {
  std::lock_guard<std::mutex> lock(m_renderMutex);
  m_window = view;
  m_hasWindow = view != nullptr;
  if (view == nullptr) return 0;  // the renderer stays; only the view is forgotten
  // The old renderer is gone before the next one is made for the view. Nothing is taken over from
  // it, unlike in FishSetMode, so callbacks and on-screen text have to be set after the window.
  m_renderer.reset();
  const bool fishEye = m_rendererKind != kQvAppTypeCoreRender && m_requestedFishMode != kQvFishEyeModeOff;
  m_renderer = QvCreateRender(view, m_rendererKind, fishEye);
  // The new renderer has been given no mode yet. The next picture passes one on if the mode it
  // wants differs from off.
  m_appliedFishMode = kQvFishEyeModeOff;
  m_drawingDrawn = 0;  // a new renderer has drawn nothing of the host's yet
  return 0;
}

bool CStreamOutput::FreeToShow() {
  // Once the host has registered a draw callback, a picture may be shown from here only if the
  // callback has nothing to add. With 3 changes announced and 2 drawn the answer is false; with 3
  // and 3 it depends on the lock alone.
  if (m_hostDraws.load() && (!m_drawOnChange.load() || m_drawingDrawn.load() != m_drawingChanges.load()))
    return false;
  std::unique_lock<std::mutex> lock(m_renderMutex, std::try_to_lock);
  // The lock is given back on return, so the answer is only a snapshot: Show may still have to
  // wait, and a change may still arrive before it draws.
  return lock.owns_lock();
}

void CStreamOutput::Show(QVPicture& picture) {
  picture.dec.channel = QVFrameChannel(picture.head);

  const bool fish = QVIsFisheye(picture.head);
  // The exchange stores the new state and yields the old one, so an event goes out only when the
  // kind of picture changes. It is sent before m_renderMutex is taken, since the callback may call
  // back into methods that lock it.
  if (fish != m_fishState.exchange(fish)) {
    m_messages.SendRenderEvent(fish ? QVPLAY_MSG_FISHEYE_ON : QVPLAY_MSG_FISHEYE_OFF);
  }
  m_rendered = true;

  std::lock_guard<std::mutex> lock(m_renderMutex);
  if (m_renderer == nullptr) return;
  ApplyFishModeLocked(fish);
  m_renderer->OfferPrepared(picture.prepared.get());
  DrawWithHostLocked([&] { m_renderer->Update(&picture.dec); });
  // The offer is a bare pointer into the picture, so it is withdrawn before the lock goes and the
  // picture can be released.
  m_renderer->OfferPrepared(nullptr);
}

std::shared_ptr<const QVPreparedPicture> CStreamOutput::Prepare(const QVDecFrame& picture) {
  // Never waits: the render step may be inside the host's drawing.
  std::unique_lock<std::mutex> lock(m_renderMutex, std::try_to_lock);
  // Null is an ordinary result: Show and Refresh offer whatever picture.prepared holds, null
  // included.
  if (!lock.owns_lock() || m_renderer == nullptr) return nullptr;
  return m_renderer->Prepare(picture);
}

void CStreamOutput::Refresh(QVPicture& picture) {
  std::lock_guard<std::mutex> lock(m_renderMutex);
  if (m_renderer == nullptr) return;
  // After a change of mode the picture goes through Update like a new one, not through Refresh.
  // Unlike Show, this path sends no fisheye event.
  const bool fishChanged = ApplyFishModeLocked(QVIsFisheye(picture.head));
  m_renderer->OfferPrepared(picture.prepared.get());
  DrawWithHostLocked([&] {
    if (fishChanged) {
      m_renderer->Update(&picture.dec);
    } else {
      m_renderer->Refresh(&picture.dec);
    }
  });
  m_renderer->OfferPrepared(nullptr);
}

template <class Draw>
void CStreamOutput::DrawWithHostLocked(Draw draw) {
  // Read before drawing, so a change announced meanwhile is not taken as drawn. If 5 is read here
  // and the count reaches 6 during the draw, 5 is stored below and the next picture runs the
  // callback again.
  const uint64_t changes = m_drawingChanges.load();
  // The sender never runs the host's code: a change that came after it was
  // let show this picture waits for the next one.
  const bool sender = m_senderThread.load() == std::this_thread::get_id();
  m_renderer->SetHostDrawingMode(m_drawOnChange.load(), changes != m_drawingDrawn.load() && !sender);
  {
    QVOwnerMark updating(m_renderThread);  // the wrapper's drawing calls come back on this thread
    draw();
  }
  // The count moves on only when the renderer reports that the host's drawing ran; otherwise the
  // change stays due for a later picture.
  if (m_renderer->TakeHostDrawingRan()) m_drawingDrawn = changes;
}

// Gives the renderer the mode this picture needs and returns true only if that differs from the
// one in force. Needs m_renderMutex held and a renderer present. If the host asked for a fisheye
// mode and a plain picture comes, the core-profile renderer gets the off mode and the other one
// gets 0; the request itself is kept for the next fisheye picture.
bool CStreamOutput::ApplyFishModeLocked(bool fishPicture) {
  const bool plain = !fishPicture || m_requestedFishMode == kQvFishEyeModeOff;
  // A plain stream is always shown plain; the host's mode applies as soon
  // as fisheye pictures arrive.
  const int plainMode = m_rendererKind == kQvAppTypeCoreRender ? kQvFishEyeModeOff : 0;
  const int wanted = plain ? plainMode : m_requestedFishMode;
  if (wanted == m_appliedFishMode) return false;
  m_renderer->FishSetMode(wanted);
  m_appliedFishMode = wanted;
  return true;
}

int CStreamOutput::FishSetMode(int mode) {
  std::lock_guard<std::mutex> lock(m_renderMutex);
  if (m_rendererKind == kQvAppTypeCoreRender || m_window == nullptr) {
    m_requestedFishMode = mode;
    // While the applied mode is off, the request is only stored, and ApplyFishModeLocked passes it
    // on with the next fisheye picture.
    if (m_renderer != nullptr && m_appliedFishMode != kQvFishEyeModeOff) {
      m_renderer->FishSetMode(mode);
      m_appliedFishMode = mode;
    }
    return 0;
  }
  // The other renderer hosts either the plain or the fisheye view: switching
  // between them means a new renderer that takes over the old one's state.
  const bool fishEye = mode != kQvFishEyeModeOff;
  // A change from one fisheye mode to another keeps the renderer; only crossing between off and a
  // fisheye mode replaces it.
  if (m_renderer == nullptr || m_renderer->IsFishEyeView() != fishEye) {
    std::unique_ptr<CBaseRender> next = QvCreateRender(m_window, m_rendererKind, fishEye);
    // The old renderer must still exist here, as its state is read from it; the assignment below
    // destroys it.
    if (next != nullptr && m_renderer != nullptr) next->TakeOverFrom(*m_renderer);
    m_renderer = std::move(next);
    // The new renderer has none of the host's operations. With 5 changes announced, 0 drawn makes
    // the callback run with the next picture.
    m_drawingDrawn = 0;
  }
  m_requestedFishMode = mode;
  if (m_renderer != nullptr) m_renderer->FishSetMode(mode);
  m_appliedFishMode = mode;
  return 0;
}

int CStreamOutput::FishControl(QVFishControlRequest* request) {
  std::lock_guard<std::mutex> lock(m_renderMutex);
  // Without a renderer or with the mode off the request is dropped, and the caller still gets 0.
  if (m_renderer != nullptr && m_appliedFishMode != kQvFishEyeModeOff) m_renderer->FishControl(request);
  return 0;
}

int CStreamOutput::GetPlayPicSize(int* width, int* height) {
  std::lock_guard<std::mutex> lock(m_renderMutex);
  // When nothing can be reported, width and height stay as the caller set them although the result
  // is 0.
  if (m_renderer != nullptr && width != nullptr && height != nullptr) m_renderer->GetPicSize(width, height);
  return 0;
}

// ---- forwarders under the render mutex, 0 without a renderer ----

int CStreamOutput::SetOsdString(int index, const QVOsdInfo* osd) {
  std::lock_guard<std::mutex> lock(m_renderMutex);
  if (m_renderer == nullptr || osd == nullptr) return 0;
  return m_renderer->SetOsdString(index, *osd);
}

int CStreamOutput::RemoveOsdstring(int index) {
  std::lock_guard<std::mutex> lock(m_renderMutex);
  if (m_renderer == nullptr) return 0;
  return m_renderer->RemoveOsdstring(index);
}

int CStreamOutput::GetAllOsdstring(QVOsdInfo* osd, bool* used) {
  std::lock_guard<std::mutex> lock(m_renderMutex);
  if (m_renderer == nullptr || osd == nullptr || used == nullptr) return 0;
  return m_renderer->GetAllOsdstring(osd, used);
}

int CStreamOutput::RegisterDrawFun(QVPlayDrawCallback callback, void* user) {
  // Set before waiting for the lock, so FreeToShow already holds back while the callback is being
  // registered. Passing null later does not clear it.
  if (callback != nullptr) m_hostDraws = true;
  std::lock_guard<std::mutex> lock(m_renderMutex);
  if (m_renderer == nullptr) return 0;
  return m_renderer->RegisterDrawFun(callback, user, nullptr);
}

int CStreamOutput::AdjustViewArea(int left, int right, int top, int bottom) {
  std::lock_guard<std::mutex> lock(m_renderMutex);
  if (m_renderer == nullptr) return 0;
  return m_renderer->AdjustViewArea(left, right, top, bottom);
}

int CStreamOutput::RenderActualProportion(int on) {
  std::lock_guard<std::mutex> lock(m_renderMutex);
  if (m_renderer == nullptr) return 0;
  return m_renderer->RenderActualProportion(on);
}

int CStreamOutput::RegisterBeforeRenderCallback(QVPlayBeforeRenderCallback callback, void* user) {
  if (callback != nullptr) m_hostDraws = true;
  std::lock_guard<std::mutex> lock(m_renderMutex);
  if (m_renderer != nullptr) m_renderer->SetBeforeRenderCallback(reinterpret_cast<void*>(callback), user);
  return 0;
}

int CStreamOutput::SetZoomCallback(const QVPlayZoomCallbackParam* param) {
  std::lock_guard<std::mutex> lock(m_renderMutex);
  // Only the two fields are passed on, so the renderer never sees the caller's struct.
  if (m_renderer != nullptr && param != nullptr) m_renderer->SetZoomCallback(param->callback, param->user);
  return 0;
}

// ---- forwarders under the render mutex, -1 without a renderer ----

int CStreamOutput::RegisterSdkwrapperDrawCallback(QVPlaySdkwrapperDrawCallback callback, void* user) {
  if (callback != nullptr) m_hostDraws = true;
  std::lock_guard<std::mutex> lock(m_renderMutex);
  if (m_renderer == nullptr) return -1;
  m_renderer->SetSdkwrapperDrawCallback(callback, user);
  return 0;
}

int CStreamOutput::DrawingChanged() {
  // Takes no lock, so it can be called while a picture is being drawn, even from the draw
  // callback. The flag is set before the count grows, so whoever sees the new count also finds the
  // callback limited to changes.
  m_drawOnChange = true;
  ++m_drawingChanges;
  return 0;
}

int CStreamOutput::UploadPictureFromMemory(const char* data, int length) {
  std::lock_guard<std::mutex> lock(m_renderMutex);
  if (m_renderer == nullptr) return -1;
  return m_renderer->UploadPictureFromMemory(data, length);
}

int CStreamOutput::DeletePicture(int picture) {
  std::lock_guard<std::mutex> lock(m_renderMutex);
  if (m_renderer == nullptr) return -1;
  return m_renderer->DeletePicture(picture);
}

// ---- drawing from the draw callback, without the render mutex ----

int CStreamOutput::SetColor(const qv_color* color) {
  // The draw callback runs inside DrawWithHostLocked, where this thread already holds
  // m_renderMutex and locking it again would hang. m_renderThread marks that thread, which
  // therefore passes without locking; other threads wait for the picture to finish. The drawing
  // calls below work the same way.
  QVLockUnlessOwner lock(m_renderMutex, m_renderThread);
  return m_renderer != nullptr ? m_renderer->SetColor(color) : -1;
}
int CStreamOutput::DrawLine(const qv_rect* rect, int count) {
  QVLockUnlessOwner lock(m_renderMutex, m_renderThread);
  return m_renderer != nullptr ? m_renderer->DrawLine(rect, count) : -1;
}
int CStreamOutput::DrawRect(const qv_rect* rect, int count) {
  QVLockUnlessOwner lock(m_renderMutex, m_renderThread);
  return m_renderer != nullptr ? m_renderer->DrawRect(rect, count) : -1;
}
int CStreamOutput::DrawSolidRect(const qv_rect* rect, int count, float alpha) {
  QVLockUnlessOwner lock(m_renderMutex, m_renderThread);
  return m_renderer != nullptr ? m_renderer->DrawSolidRect(rect, count, alpha) : -1;
}
int CStreamOutput::DrawHollowCircle(const qv_rect* rect, int count) {
  QVLockUnlessOwner lock(m_renderMutex, m_renderThread);
  return m_renderer != nullptr ? m_renderer->DrawHollowCircle(rect, count) : -1;
}
int CStreamOutput::DrawText(const char* text, const qv_rect* rect) {
  QVLockUnlessOwner lock(m_renderMutex, m_renderThread);
  return m_renderer != nullptr ? m_renderer->DrawText(text, rect) : -1;
}
int CStreamOutput::DrawPicture(int picture, const qv_rect* rect, float alpha) {
  QVLockUnlessOwner lock(m_renderMutex, m_renderThread);
  return m_renderer != nullptr ? m_renderer->DrawPicture(picture, rect, alpha) : -1;
}
