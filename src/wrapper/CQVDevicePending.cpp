// The device object's operations whose work belongs to subsystems not built
// yet (PTZ, device pictures, remote tests, talk, thumbnails, face sessions,
// firmware upgrades, file conversion, LAN search). Each answers failure at
// once and says so in the log, so that a caller never mistakes it for work
// done; none touches the device or keeps the caller's receivers.
#include "wrapper/CQVDevice.h"
#include "wrapper/WrapperLog.h"

namespace {

int NotAvailable(const std::string& logName, const char* operation) {
  write_log("[%s] call <%s> error:qv_not_available\n", logName.c_str(), operation);
  return -1;
}

}  // namespace

int CQVDevice::ptz_operation(const char*) { return NotAvailable(connection_.log_name(), "ptz"); }

int CQVDevice::new_ptz_operation(const char*) { return NotAvailable(connection_.log_name(), "new ptz"); }

int CQVDevice::capture_picture_from_device(const char*) {
  return NotAvailable(connection_.log_name(), "capture_from_device");
}

int CQVDevice::remote_test(unsigned, const char*, qv_remote_test_callback, void*) {
  return NotAvailable(connection_.log_name(), "remote test");
}

base_instance* CQVDevice::start_talk(const char*, qv_json_callback, void*) {
  NotAvailable(connection_.log_name(), "talk start");
  return nullptr;
}

base_instance* CQVDevice::start_playback_thumbnails(const char*, qv_json_callback, void*) {
  NotAvailable(connection_.log_name(), "playback thumbnails start");
  return nullptr;
}

base_instance* CQVDevice::start_human_face_alarm_report(const human_face_alarm_report_param*) {
  NotAvailable(connection_.log_name(), "human face alarm report start");
  return nullptr;
}

base_instance* CQVDevice::start_human_face_param(const human_face_param*) {
  NotAvailable(connection_.log_name(), "human face param start");
  return nullptr;
}

base_instance* CQVDevice::start_upgrade(const char*, qv_upgrade_callback, void*) {
  NotAvailable(connection_.log_name(), "upgrade start");
  return nullptr;
}

int CQVDevice::search_device(const char*, qv_json_callback, void*) { return NotAvailable(":", "search device"); }

int CQVDevice::modify_device(const char*) { return NotAvailable(":", "modify device"); }

base_instance* CQVDevice::start_convert_file(const char*, qv_json_callback, void*) {
  NotAvailable(":", "convert file start");
  return nullptr;
}

base_instance* CQVDevice::start_local_playback_thumbnails(const char*, qv_thumbnail_callback, void*) {
  NotAvailable(":", "local playback thumbnails start");
  return nullptr;
}
