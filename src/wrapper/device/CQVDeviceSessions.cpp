// The device object's session starters: each session is constructed with
// this device, its connection and log name, started with the caller's
// request, and registered with the device when the start succeeded; a
// failed start destroys it (its stop releasing what the start had opened).
#include <memory>
#include <new>

#include "wrapper/JsonText.h"
#include "wrapper/common/SessionTime.h"
#include "wrapper/device/CQVDevice.h"
#include "wrapper/sessions/convert_file.h"
#include "wrapper/sessions/download_record.h"
#include "wrapper/sessions/human_face_alarm_report.h"
#include "wrapper/sessions/human_face_remote_param.h"
#include "wrapper/sessions/local_playback.h"
#include "wrapper/sessions/local_playback_thumbnails.h"
#include "wrapper/sessions/preview.h"
#include "wrapper/sessions/remote_playback.h"
#include "wrapper/sessions/remote_playback_thumbnails.h"
#include "wrapper/sessions/search_record.h"
#include "wrapper/sessions/sync_playback.h"
#include "wrapper/sessions/talk.h"
#include "wrapper/sessions/upgrade.h"

using namespace qvwrapper;

// Takes over the session. After a failed start the unique_ptr destroys it on return; otherwise
// ownership goes to the set, and stop_session or a logout ends it. The session joins the set only
// after its start has returned, so is_session_exist answers false for it during the start.
template <class Session>
base_instance* CQVDevice::Register(std::unique_ptr<Session> session, int startResult) {
  if (!session || startResult != 0) return nullptr;
  base_instance* started = session.release();
  sessions_.insert(started);
  return started;
}

base_instance* CQVDevice::start_preview(const _preview_param_* param) {
  // The session gets the bare handle and no lease: a logout stops the registered sessions before
  // it ends the connection, whereas a lease held this long would keep the logout waiting.
  auto session = std::make_unique<preview>(this, connection_.log_name(), connection_.handle());
  // Kept in a statement of its own, here and in the starters below. Inside the Register call the
  // order of the arguments is not fixed, and the session could be moved away before start was
  // called through it.
  const int result = session->start(param);
  return Register(std::move(session), result);
}

base_instance* CQVDevice::search_record_by_month(const char* json, qv_json_callback callback, void* user) {
  auto session = std::make_unique<search_record>(this, connection_.log_name(), connection_.handle(), channel_count());
  // The position of the callback selects the search: the first slot is for months, the second for
  // days, and the unused one is null.
  const int result = session->start(json, callback, nullptr, user);
  return Register(std::move(session), result);
}

base_instance* CQVDevice::search_record_by_day(const char* json, qv_json_callback callback, void* user) {
  auto session = std::make_unique<search_record>(this, connection_.log_name(), connection_.handle(), channel_count());
  const int result = session->start(json, nullptr, callback, user);
  return Register(std::move(session), result);
}

base_instance* CQVDevice::start_download_by_file(const char* json, qv_json_callback callback, void* user) {
  // The false selects the by-file mode, for which no size is estimated.
  return StartDownload(json, callback, user, false);
}

base_instance* CQVDevice::start_download_by_time(const char* json, qv_json_callback callback, void* user) {
  return StartDownload(json, callback, user, true);
}

// Finds the recording by its index in the results of this device's earlier searches, then starts a
// download session on it. The search session must therefore still be in the set when the download
// is requested.
base_instance* CQVDevice::StartDownload(const char* json, qv_json_callback callback, void* user, bool byTime) {
  Json::Value request;
  if (!ParseJsonText(json, request)) return nullptr;
  const int32_t index = static_cast<int32_t>(JsonMemberInt(request, "index"));
  // Both times are read in either mode but used here only for the size estimate of a download by
  // time. The session receives the full JSON as well.
  const DateTime begin = ReadDateTimeText(JsonMemberText(request, "begin time"));
  const DateTime end = ReadDateTimeText(JsonMemberText(request, "end time"));
  // The file in the 28-byte form if any search session of this device has
  // it, else in the 48-byte form; the size estimate from the same session.
  FoundRecordFile file;
  // Both records are declared outside the lambdas because `source` keeps a pointer to the item in
  // one of them; they must live until the session's start has returned.
  FoundNewRecordFile newFile;
  download_record::Source source;
  // The second pass runs only when the first finds nothing, so a file known in both forms is taken
  // in the 28-byte one. The number after the item pointer is 1 for that form and 2 for the 48-byte
  // form, and must match the record pointed to.
  const bool found = sessions_.any_of([&](base_instance& s) {
    if (!s.get_record_detail(index, file)) return false;
    source = {file.channel,         file.streamType,
              &file.item,           1,
              file.item.recordType, byTime ? s.get_download_size(begin, end) : 0};
    return true;
  }) || sessions_.any_of([&](base_instance& s) {
    if (!s.get_new_record_detail(index, newFile)) return false;
    source = {newFile.channel,         newFile.streamType,
              &newFile.item,           2,
              newFile.item.recordType, byTime ? s.get_new_download_size(begin, end) : 0};
    return true;
  });
  if (!found) return nullptr;
  auto session = std::make_unique<download_record>(this, connection_.log_name(), connection_.handle());
  const int result = session->start(source, json, callback, user,
                                    byTime ? download_record::Mode::ByTime : download_record::Mode::ByFile);
  return Register(std::move(session), result);
}

base_instance* CQVDevice::start_remote_playback(const remote_playback_param* param) {
  auto session = std::make_unique<remote_playback>(this, connection_.log_name(), connection_.handle());
  const int result = session->start(param);
  return Register(std::move(session), result);
}

base_instance* CQVDevice::start_talk(const char* json, qv_json_callback callback, void* user) {
  auto session = std::make_unique<talk>(this, connection_.log_name(), connection_.handle());
  const int result = session->start(json, callback, user);
  return Register(std::move(session), result);
}

base_instance* CQVDevice::start_playback_thumbnails(const char* json, qv_json_callback callback, void* user) {
  auto session = std::make_unique<remote_playback_thumbnails>(this, connection_.log_name(), connection_.handle());
  const int result = session->start(json, callback, user);
  return Register(std::move(session), result);
}

base_instance* CQVDevice::start_upgrade(const char* json, qv_upgrade_callback callback, void* user) {
  auto session = std::make_unique<upgrade>(this, connection_.log_name(), connection_.handle());
  const int result = session->start(json, callback, user);
  return Register(std::move(session), result);
}

// Checks for a running session of the kind twice, before the start and on insertion, because the
// start runs without holding the set. The kind is asked of a constructed session, so one is
// created even when it is then refused.
template <class Session, class Param>
base_instance* CQVDevice::StartOnePerDevice(const Param* param) {
  if (param == nullptr) return nullptr;
  auto session = std::make_unique<Session>(this, connection_.log_name(), connection_.handle());
  const int32_t kind = session->kind();
  // An early refusal that avoids opening anything; it does not decide the matter, as the set may
  // change before the insertion below.
  if (sessions_.any_of([kind](base_instance& s) { return s.kind() == kind; })) return nullptr;
  // Nothing has been released yet, so a failed start destroys the session on return.
  if (session->start(*param) != 0) return nullptr;
  // Another start of the kind may have won while this one opened.
  if (!sessions_.insert_if_no_kind(session.get(), kind)) return nullptr;
  return session.release();
}

base_instance* CQVDevice::start_human_face_alarm_report(const human_face_alarm_report_param* param) {
  // Sessions are counted by kind, so a face report and a face parameter session can run on the
  // device side by side.
  return StartOnePerDevice<human_face_alarm_report>(param);
}

base_instance* CQVDevice::start_human_face_param(const human_face_param* param) {
  return StartOnePerDevice<human_face_remote_param>(param);
}

// The job joins no device's set, so no logout ends it: the caller owns it and must hand it to
// stop_convert_file. The same holds for the other starters without a device below.
base_instance* CQVDevice::start_convert_file(const char* json, qv_json_callback callback, void* user) {
  auto session = std::make_unique<convert_file_type>();
  return session->start(json, callback, user) == 0 ? session.release() : nullptr;
}

base_instance* CQVDevice::start_local_playback_thumbnails(const char* json, qv_thumbnail_callback callback,
                                                          void* user) {
  auto session = std::make_unique<local_playback_thumbnails>();
  return session->start(json, callback, user) == 0 ? session.release() : nullptr;
}

base_instance* CQVDevice::start_local_playback(const _local_playback_param_* param) {
  auto session = std::make_unique<local_playback>();
  return session->start(param) == 0 ? session.release() : nullptr;
}

// Ends the sessions and jobs that belong to their caller, not those of a device, which
// stop_session removes from the set. After any answer but -5 for a refused handle the object is
// gone, and the handle must not be used again, not even for a second stop.
int CQVDevice::stop_local_playback(base_instance* session) {
  if (session == nullptr || session->in_sync_group()) return -5;
  // Kept before the delete, because the session cannot be asked for anything afterwards.
  const int result = session->stop();
  delete session;
  return result;
}

base_instance* CQVDevice::start_sync_playback(const sync_playback_param* param) {
  auto session = std::make_unique<sync_playback>();
  return session->start(param) == 0 ? session.release() : nullptr;
}

// Beyond null nothing is checked: both handles must belong to live sessions, and `group` should
// come from start_sync_playback. The result is whatever the group answers.
int CQVDevice::sync_playback_add_session(base_instance* group, base_instance* member) {
  if (group == nullptr || member == nullptr) return -1;
  return group->add_session(member);
}

int CQVDevice::sync_playback_del_session(base_instance* group, base_instance* member) {
  if (group == nullptr || member == nullptr) return -1;
  return group->del_session(member);
}
