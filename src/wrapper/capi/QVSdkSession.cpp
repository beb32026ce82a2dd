// The session calls of the C interface: starts and stops of sessions, and
// the calls that go through an operation of a session.
#include "wrapper/QVSdkWrapper.h"
#include "wrapper/capi/DeviceHandle.h"
#include "wrapper/common/CallResults.h"
#include "wrapper/device/CQVDevice.h"
#include "wrapper/sessions/base_instance.h"

namespace {

// An unchecked cast: the handle must have been made from a base_instance pointer. Null stays null,
// so callers can test the result.
base_instance* Session(void* handle) { return static_cast<base_instance*>(handle); }

// Stops a session of a device through `stop`; -5 for a null session or one
// without a device.
template <class Stop>
int StopDeviceSession(void* handle, Stop stop) {
  // Each stop operation of the device takes a base_instance, so one pointer to member covers them
  // all. The kind of the session is not compared here: a handle given to the wrong stop call still
  // reaches that operation of the device.
  base_instance* session = Session(handle);
  if (session == nullptr) return qvwrapper::kQvNullSession;
  CQVDevice* device = session->device();
  if (device == nullptr) return qvwrapper::kQvNullSession;
  return (device->*stop)(session);
}

}  // namespace

extern "C" {

void* qv_start_preview(const _preview_param_* param) {
  // The device sits inside the parameter, so both pointers are tested before it is read. The null
  // answer does not tell which of them was missing, nor whether the device itself refused the
  // start.
  if (param == nullptr || param->device == nullptr) return nullptr;
  return qvwrapper::Device(param->device)->start_preview(param);
}

int qv_stop_preview(void* session) { return StopDeviceSession(session, &CQVDevice::stop_preview); }

void* qv_search_record_by_month(void* device, const char* json, qv_json_callback callback, void* user) {
  return device == nullptr ? nullptr : qvwrapper::Device(device)->search_record_by_month(json, callback, user);
}

void* qv_search_record_by_day(void* device, const char* json, qv_json_callback callback, void* user) {
  return device == nullptr ? nullptr : qvwrapper::Device(device)->search_record_by_day(json, callback, user);
}

// The one stop call for both searches, by month and by day.
int qv_stop_search_record(void* session) { return StopDeviceSession(session, &CQVDevice::stop_search_record); }

void* qv_start_download_by_file(void* device, const char* json, qv_json_callback callback, void* user) {
  return device == nullptr ? nullptr : qvwrapper::Device(device)->start_download_by_file(json, callback, user);
}

void* qv_start_download_by_time(void* device, const char* json, qv_json_callback callback, void* user) {
  return device == nullptr ? nullptr : qvwrapper::Device(device)->start_download_by_time(json, callback, user);
}

// Serves downloads by file and by time alike.
int qv_stop_download(void* session) { return StopDeviceSession(session, &CQVDevice::stop_download); }

void* qv_start_remote_playback(const remote_playback_param* param) {
  if (param == nullptr || param->device == nullptr) return nullptr;
  return qvwrapper::Device(param->device)->start_remote_playback(param);
}

void* qv_start_local_playback(const _local_playback_param_* param) {
  // A static call, since playing a local file needs no device; qv_stop_playback later relies on
  // such a session having none.
  return param == nullptr ? nullptr : CQVDevice::start_local_playback(param);
}

void* qv_start_sync_playback(const sync_playback_param* param) {
  return param == nullptr ? nullptr : CQVDevice::start_sync_playback(param);
}

int qv_stop_playback(void* handle) {
  base_instance* session = Session(handle);
  if (session == nullptr) return qvwrapper::kQvNullSession;
  // The device pointer picks the way to stop: a session that has one is stopped by it, and one
  // without goes to the static stop for local playback. StopDeviceSession would not do here,
  // because it answers -5 for a session without a device.
  if (CQVDevice* device = session->device()) return device->stop_playback(session);
  return CQVDevice::stop_local_playback(session);
}

int qv_sync_playback_add_session(void* sync, void* session) {
  // Neither handle is tested here: a null passes through as null, and CQVDevice decides the
  // answer.
  return CQVDevice::sync_playback_add_session(Session(sync), Session(session));
}

int qv_sync_playback_del_session(void* sync, void* session) {
  return CQVDevice::sync_playback_del_session(Session(sync), Session(session));
}

void* qv_start_talk_to_device(void* device, const char* json, qv_json_callback callback, void* user) {
  return device == nullptr ? nullptr : qvwrapper::Device(device)->start_talk(json, callback, user);
}

void* qv_start_talk_to_channel(void* device, const char* json, qv_json_callback callback, void* user) {
  // The same call as for talking to the device, so only the JSON can say that a channel is meant.
  return device == nullptr ? nullptr : qvwrapper::Device(device)->start_talk(json, callback, user);
}

int qv_stop_talk(void* session) { return StopDeviceSession(session, &CQVDevice::stop_talk); }

void* qv_start_convert_file(const char* json, qv_json_callback callback, void* user) {
  return CQVDevice::start_convert_file(json, callback, user);
}

// A conversion is started without a device, so its stop is static as well; StopDeviceSession would
// answer -5 if the job has none.
int qv_stop_convert_file(void* job) { return CQVDevice::stop_convert_file(Session(job)); }

void* qv_start_playback_thumbnails(void* device, const char* json, qv_json_callback callback, void* user) {
  return device == nullptr ? nullptr : qvwrapper::Device(device)->start_playback_thumbnails(json, callback, user);
}

int qv_stop_playback_thumbnails(void* session) {
  return StopDeviceSession(session, &CQVDevice::stop_playback_thumbnails);
}

void* qv_start_local_playback_thumbnails(const char* json, qv_thumbnail_callback callback, void* user) {
  // Needs no device, unlike qv_start_playback_thumbnails, and takes a callback of another type, so
  // the two callbacks cannot be exchanged.
  return CQVDevice::start_local_playback_thumbnails(json, callback, user);
}

int qv_input_local_playback_time(void* job, uint64_t time) {
  // Feeds a time to a running job. The job is dereferenced directly, so its handle must not be
  // used here once the job has been stopped.
  return job == nullptr ? qvwrapper::kQvNullSession : Session(job)->input_local_playback_time(time);
}

int qv_stop_local_playback_thumbnails(void* job) { return CQVDevice::stop_local_playback_thumbnails(Session(job)); }

void* qv_start_human_face_alarm_report(const human_face_alarm_report_param* param) {
  // Here too the device comes from the parameter, so the parameter is tested first; the order of
  // the two tests matters.
  if (param == nullptr || param->device == nullptr) return nullptr;
  return qvwrapper::Device(param->device)->start_human_face_alarm_report(param);
}

int qv_stop_human_face_alarm_report(void* session) {
  return StopDeviceSession(session, &CQVDevice::stop_human_face_alarm_report);
}

void* qv_start_human_face_param(const human_face_param* param) {
  if (param == nullptr || param->device == nullptr) return nullptr;
  return qvwrapper::Device(param->device)->start_human_face_param(param);
}

int qv_send_human_face_param(void* session, const char* data, int length) {
  // The data and its length go on unchanged, so the length has to match the bytes behind the
  // pointer.
  return session == nullptr ? qvwrapper::kQvNullSession : Session(session)->send_human_face_param(data, length);
}

int qv_stop_human_face_param(void* session) { return StopDeviceSession(session, &CQVDevice::stop_human_face_param); }

void* qv_start_upgrade(void* device, const char* json, qv_upgrade_callback callback, void* user) {
  return device == nullptr ? nullptr : qvwrapper::Device(device)->start_upgrade(json, callback, user);
}

int qv_stop_upgrade(void* session) { return StopDeviceSession(session, &CQVDevice::stop_upgrade); }

int qv_seek_by_time(void* session, const char* time) {
  // This call and the three after it act on the session itself and not through its device, so they
  // also reach sessions that have none. The session's own answer is returned as it is.
  return session == nullptr ? qvwrapper::kQvNullSession : Session(session)->seek_by_time(time);
}

int qv_switch_stream_type(void* session, const char* json) {
  return session == nullptr ? qvwrapper::kQvNullSession : Session(session)->switch_stream_type(json);
}

int qv_set_play_mode(void* session, const char* json) {
  return session == nullptr ? qvwrapper::kQvNullSession : Session(session)->set_play_mode(json);
}

int qv_seek_by_key_frame_index(void* session, int index) {
  return session == nullptr ? qvwrapper::kQvNullSession : Session(session)->seek_by_key_frame_index(index);
}

void* qv_get_decoded_frame(void* handle, bool* ok) {
  // Set to true first and taken back only at the end, so the early return below needs no
  // assignment. A null frame with true means that the session was asked and had none to give; with
  // false, no session was asked. The pointer itself may be null.
  if (ok != nullptr) *ok = true;
  base_instance* session = Session(handle);
  if (session != nullptr) {
    CQVDevice* device = session->device();
    // A session with a device is asked for a frame only while that device still lists it. One
    // without a device has no such list to check and is asked directly.
    if (device == nullptr || device->is_session_exist(session)) return session->get_decoded_frame();
  }
  if (ok != nullptr) *ok = false;
  return nullptr;
}

}  // extern "C"
