// Stream play instance: the output side. The renderer of the window, the
// render step that hands one picture to it, the fisheye mode switch with its
// codes 34 and 35, and the forwarding of text, drawing and zoom requests.
#include "sdk/base/FrameHeadUtil.h"
#include "sdk/base/OwnerLock.h"
#include "sdk/play/NetStreamPlay.h"
#include "sdk/play/PlayLib.h"
#include "sdk/play/RenderFactory.h"
#include "sdk/play/render/BaseRender.h"

int CNetStreamPlay::SetPlayWnd(void* view) {
  std::lock_guard<std::mutex> lock(m_renderMutex);
  m_window = view;
  if (view == nullptr) return 0;  // the renderer stays; only the view is forgotten
  m_renderer.reset();
  const bool fishEye = m_rendererKind != kQvAppTypeCoreRender && m_requestedFishMode != kQvFishEyeModeOff;
  m_renderer = QvCreateRender(view, m_rendererKind, fishEye);
  m_appliedFishMode = kQvFishEyeModeOff;
  return 0;
}

void CNetStreamPlay::ShowPicture(QvPicture& picture) {
  picture.dec.channel = QVFrameChannel(picture.head);

  const bool fish = QVIsFisheye(picture.head);
  if (fish != m_fishState.exchange(fish)) {
    QVPlayMessageCallback callback;
    void* user;
    {
      std::lock_guard<std::mutex> lock(m_callbackMutex);
      callback = m_messageCallback;
      user = m_callbackUser;
    }
    // Render events go out even while a message window is set.
    if (callback != nullptr) callback(fish ? QVPLAY_MSG_FISHEYE_ON : QVPLAY_MSG_FISHEYE_OFF, user);
  }
  m_rendered = true;

  std::lock_guard<std::mutex> lock(m_renderMutex);
  if (m_renderer == nullptr) return;
  const bool plain = !fish || m_requestedFishMode == kQvFishEyeModeOff;
  // A plain stream is always shown plain; the host's mode applies as soon
  // as fisheye pictures arrive.
  const int plainMode = m_rendererKind == kQvAppTypeCoreRender ? kQvFishEyeModeOff : 0;
  const int wanted = plain ? plainMode : m_requestedFishMode;
  if (wanted != m_appliedFishMode) {
    m_renderer->FishSetMode(wanted);
    m_appliedFishMode = wanted;
  }
  QvOwnerMark updating(m_renderThread);  // the wrapper's drawing calls come back on this thread
  m_renderer->Update(&picture.dec);
}

int CNetStreamPlay::FishSetMode(int mode) {
  std::lock_guard<std::mutex> lock(m_renderMutex);
  if (m_rendererKind == kQvAppTypeCoreRender || m_window == nullptr) {
    m_requestedFishMode = mode;
    if (m_renderer != nullptr && m_appliedFishMode != kQvFishEyeModeOff) {
      m_renderer->FishSetMode(mode);
      m_appliedFishMode = mode;
    }
    return 0;
  }
  // The other renderer hosts either the plain or the fisheye view: switching
  // between them means a new renderer that takes over the old one's state.
  const bool fishEye = mode != kQvFishEyeModeOff;
  if (m_renderer == nullptr || m_renderer->IsFishEyeView() != fishEye) {
    std::unique_ptr<CBaseRender> next = QvCreateRender(m_window, m_rendererKind, fishEye);
    if (next != nullptr && m_renderer != nullptr) next->TakeOverFrom(*m_renderer);
    m_renderer = std::move(next);
  }
  m_requestedFishMode = mode;
  if (m_renderer != nullptr) m_renderer->FishSetMode(mode);
  m_appliedFishMode = mode;
  return 0;
}

int CNetStreamPlay::FishControl(_FISH_CONTROL_REQ_S_* request) {
  std::lock_guard<std::mutex> lock(m_renderMutex);
  if (m_renderer != nullptr && m_appliedFishMode != kQvFishEyeModeOff) m_renderer->FishControl(request);
  return 0;
}

int CNetStreamPlay::GetPlayPicSize(int* width, int* height) {
  std::lock_guard<std::mutex> lock(m_renderMutex);
  if (m_renderer != nullptr && width != nullptr && height != nullptr) m_renderer->GetPicSize(width, height);
  return 0;
}

// ---- forwarders under the render mutex, 0 without a renderer ----

int CNetStreamPlay::SetOsdString(int index, const __osd_info_t* osd) {
  std::lock_guard<std::mutex> lock(m_renderMutex);
  if (m_renderer == nullptr || osd == nullptr) return 0;
  return m_renderer->SetOsdString(index, *osd);
}

int CNetStreamPlay::RemoveOsdstring(int index) {
  std::lock_guard<std::mutex> lock(m_renderMutex);
  if (m_renderer == nullptr) return 0;
  return m_renderer->RemoveOsdstring(index);
}

int CNetStreamPlay::GetAllOsdstring(__osd_info_t* osd, bool* used) {
  std::lock_guard<std::mutex> lock(m_renderMutex);
  if (m_renderer == nullptr || osd == nullptr || used == nullptr) return 0;
  return m_renderer->GetAllOsdstring(osd, used);
}

int CNetStreamPlay::RegisterDrawFun(QVPlayDrawCallback callback, void* user, void* /*reserved*/) {
  std::lock_guard<std::mutex> lock(m_renderMutex);
  if (m_renderer == nullptr) return 0;
  return m_renderer->RegisterDrawFun(callback, user, nullptr);
}

int CNetStreamPlay::AdjustViewArea(int left, int right, int top, int bottom) {
  std::lock_guard<std::mutex> lock(m_renderMutex);
  if (m_renderer == nullptr) return 0;
  return m_renderer->AdjustViewArea(left, right, top, bottom);
}

int CNetStreamPlay::RenderActualProportion(int on) {
  std::lock_guard<std::mutex> lock(m_renderMutex);
  if (m_renderer == nullptr) return 0;
  return m_renderer->RenderActualProportion(on);
}

int CNetStreamPlay::RegisterBeforeRenderCallback(QVPlayBeforeRenderCallback callback, void* user) {
  std::lock_guard<std::mutex> lock(m_renderMutex);
  if (m_renderer != nullptr) m_renderer->SetBeforeRenderCallback(reinterpret_cast<void*>(callback), user);
  return 0;
}

int CNetStreamPlay::SetZoomCallback(const QVPlayZoomCallbackParam* param) {
  std::lock_guard<std::mutex> lock(m_renderMutex);
  if (m_renderer != nullptr && param != nullptr) m_renderer->SetZoomCallback(param->callback, param->user);
  return 0;
}

// ---- forwarders under the render mutex, -1 without a renderer ----

int CNetStreamPlay::RegisterSdkwrapperDrawCallback(QVPlaySdkwrapperDrawCallback callback, void* user) {
  std::lock_guard<std::mutex> lock(m_renderMutex);
  if (m_renderer == nullptr) return -1;
  m_renderer->SetSdkwrapperDrawCallback(callback, user);
  return 0;
}

int CNetStreamPlay::UploadPictureFromMemory(const char* data, int length) {
  std::lock_guard<std::mutex> lock(m_renderMutex);
  if (m_renderer == nullptr) return -1;
  return m_renderer->UploadPictureFromMemory(data, length);
}

int CNetStreamPlay::DeletePicture(int picture) {
  std::lock_guard<std::mutex> lock(m_renderMutex);
  if (m_renderer == nullptr) return -1;
  return m_renderer->DeletePicture(picture);
}

// ---- drawing: normally called from the wrapper's draw callback inside
// Update, which holds the render mutex on this thread; any other caller takes
// the mutex, so a renderer replaced meanwhile (SetPlayWnd, a fisheye switch)
// is never used after it was freed. ----

int CNetStreamPlay::SetColor(const qv_color* color) {
  QvLockUnlessOwner lock(m_renderMutex, m_renderThread);
  return m_renderer != nullptr ? m_renderer->SetColor(color) : -1;
}
int CNetStreamPlay::DrawLine(const qv_rect* rect, int count) {
  QvLockUnlessOwner lock(m_renderMutex, m_renderThread);
  return m_renderer != nullptr ? m_renderer->DrawLine(rect, count) : -1;
}
int CNetStreamPlay::DrawRect(const qv_rect* rect, int count) {
  QvLockUnlessOwner lock(m_renderMutex, m_renderThread);
  return m_renderer != nullptr ? m_renderer->DrawRect(rect, count) : -1;
}
int CNetStreamPlay::DrawSolidRect(const qv_rect* rect, int count, float alpha) {
  QvLockUnlessOwner lock(m_renderMutex, m_renderThread);
  return m_renderer != nullptr ? m_renderer->DrawSolidRect(rect, count, alpha) : -1;
}
int CNetStreamPlay::DrawHollowCircle(const qv_rect* rect, int count) {
  QvLockUnlessOwner lock(m_renderMutex, m_renderThread);
  return m_renderer != nullptr ? m_renderer->DrawHollowCircle(rect, count) : -1;
}
int CNetStreamPlay::DrawText(const char* text, const qv_rect* rect) {
  QvLockUnlessOwner lock(m_renderMutex, m_renderThread);
  return m_renderer != nullptr ? m_renderer->DrawText(text, rect) : -1;
}
int CNetStreamPlay::DrawPicture(int picture, const qv_rect* rect, float alpha) {
  QvLockUnlessOwner lock(m_renderMutex, m_renderThread);
  return m_renderer != nullptr ? m_renderer->DrawPicture(picture, rect, alpha) : -1;
}
