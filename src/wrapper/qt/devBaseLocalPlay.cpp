// The local file players' road to the back ends: sessions of local record
// files belong to no device. The player kind names the back end, except
// that kind 3 (recordings of ONVIF devices) is played by the maker's own
// back end, vendor 0, for every call on such a session.
#include <mutex>

#include "wrapper/OtherVendors.h"
#include "wrapper/qt/devBase.h"

namespace {

constexpr int kOnvifRecordingKind = 3;

// Kind 3 gives QV_VENDOR_QV, any other kind its own number. A session handle belongs to the back
// end that opened it, so later calls must pass the kind used at the start.
VendorType LocalVendor(int kind) { return kind == kOnvifRecordingKind ? QV_VENDOR_QV : static_cast<VendorType>(kind); }

}  // namespace

// Returns the wrapper's session handle, while the context made here stays in m_preview_local until
// stopLocalPlay frees it. The context's device stays null, as no device object owns it.
void* devBase::startLocalPlay(int kind, long long eventType, const _Stream_Params_& params) {
  auto* context = new _Session_Context_;
  context->receiver = params.receiver;
  context->user = params.user;
  context->eventType = static_cast<int32_t>(eventType);
  {
    // Registered before the start: the first statuses may come before it returns.
    std::lock_guard<std::mutex> lock(s_devMutex);
    // The null handle marks a session that is still starting; localPlayEvent looks up the context
    // alone, so its events already pass.
    m_preview_local[context] = nullptr;
  }
  _local_playback_param_ p{};
  p.json = params.json;
  p.window = params.wnd;
  p.playback_callback = params.localPlayCallback;
  // The status callback gets this pointer back, and localPlayEvent uses it as the registry key.
  p.user = context;
  p.draw_callback = params.drawCallback;
  void* session = qt_start_local_playback(LocalVendor(kind), &p);
  // Taken only after the start has returned: localPlayEvent locks the same mutex, so holding it
  // across the call could deadlock on a status delivered meanwhile.
  std::lock_guard<std::mutex> lock(s_devMutex);
  if (session == nullptr) {
    // Unregistering and freeing happen under one lock, so a late status either finds a whole
    // context or none.
    m_preview_local.erase(context);
    delete context;
    return nullptr;
  }
  m_preview_local[context] = session;
  return session;
}

int devBase::stopLocalPlay(int kind, void* session) {
  const int result = qt_stop_playback(LocalVendor(kind), session);
  // A null handle must not reach the search below, where it would match a session that is still
  // starting and free its context.
  if (session == nullptr) return result;
  std::lock_guard<std::mutex> lock(s_devMutex);
  // The map is keyed by context, so the handle has to be searched for among the values. The loop
  // leaves right after the erase, which invalidates the iterator.
  for (auto it = m_preview_local.begin(); it != m_preview_local.end(); ++it) {
    if (it->second == session) {
      delete it->first;
      m_preview_local.erase(it);
      break;
    }
  }
  return result;
}

void devBase::localPlayEvent(const char* json, void* context) {
  if (context == nullptr) return;
  // Held until the event is posted, so stopLocalPlay cannot free the context while its fields are
  // read. The pointer is not dereferenced before the lookup succeeds, so a status that comes after
  // the stop is dropped.
  std::lock_guard<std::mutex> lock(s_devMutex);
  const auto it = m_preview_local.find(static_cast<_Session_Context_*>(context));
  if (it == m_preview_local.end()) return;
  sessionEvent(it->first->eventType, json, it->first->receiver, it->first->user);
}

int devBase::startLocalRecord(int kind, void* session, const char* json) {
  return qt_start_record(LocalVendor(kind), session, json);
}

int devBase::stopLocalRecord(int kind, void* session) { return qt_stop_record(LocalVendor(kind), session, nullptr); }

int devBase::setLocalVolume(int kind, void* session, int volume) {
  return qt_set_volume(LocalVendor(kind), session, volume);
}

int devBase::switchLocalPlayTime(int kind, void* session, const char* json) {
  return qt_seek_by_time(LocalVendor(kind), session, json);
}

// Only the two vendors named here have a next-file call; for any other kind the session is not
// touched and the result is 0.
int devBase::nextLocalFilePlay(int kind, void* session) {
  switch (kind) {
    case QV_VENDOR_HIK:
      return hik_localplay_nextfile(session);
    case QV_VENDOR_DH:
      return dh_localplay_nextfile(session);
    default:
      return 0;
  }
}

// Works on a file, not on an open session. Kinds QV_VENDOR_QV and 3 share one reader, in line with
// LocalVendor, and an unlisted kind gives -1 with the buffer left as it was.
int devBase::getLocalPlayTime(int kind, const char* file, char* buffer, int size) {
  switch (kind) {
    case QV_VENDOR_QV:
    case kOnvifRecordingKind:
      return qv_get_file_time(file, buffer, size);
    case QV_VENDOR_HIK:
    case QV_VENDOR_DH:
      return qt_get_file_time(kind, file, buffer, size);
    default:
      return -1;
  }
}

int devBase::repairLocalRecordFile(const char* file) { return qv_repair_record_file(file); }

int devBase::setLoaclPlayZoomRect(int kind, void* session, const qv_rect* rect) {
  return qt_adjust_render_frame_rect(LocalVendor(kind), session, rect);
}

int devBase::setLocalPlaySound(int kind, void* session, bool on) {
  return on ? qt_open_sound(LocalVendor(kind), session) : qt_close_sound(LocalVendor(kind), session);
}

int devBase::setLocalPlayMode(int kind, void* session, const char* json) {
  return qt_set_play_mode(LocalVendor(kind), session, json);
}

int devBase::getLocalPlayCapture(int kind, void* session, const char* json) {
  return qt_capture_picture(LocalVendor(kind), session, json);
}

int devBase::drawLoaclPlayZoomRect(int kind, void* session, qv_color colour, const qv_rect* rect, int width) {
  // The draw call takes no colour, so it has to be set on the session first. Only the result of
  // the drawing is returned.
  qt_set_color(LocalVendor(kind), session, &colour);
  return qt_draw_rect(LocalVendor(kind), session, rect, width);
}

int devBase::setLocalmouseCtrFisheye(int kind, void* session, const char* json) {
  return qt_fisheye_mouse_control(LocalVendor(kind), session, json);
}

int devBase::setLocalFisheyeMode(int kind, void* session, qvFISHEYE_COMB_TYPE_E mode) {
  return qt_set_fishsye_mode(LocalVendor(kind), session, mode);
}
