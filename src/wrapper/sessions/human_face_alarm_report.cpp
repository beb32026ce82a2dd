/*
 * Receives the device's alarm reports and passes them to the application, splitting face snapshots
 * into separate JSON messages. The SDK calls the static data callback, which drops unusable input
 * and hands the rest to OnReport; that either forwards the bytes or decodes them, and both ways
 * end in Deliver, which adds the JSON head. start and stop decide when this path is open through
 * the running flag and the session handle.
 */
#include "wrapper/sessions/human_face_alarm_report.h"

#include "wrapper/JsonText.h"
#include "wrapper/common/WrapperLog.h"
#include "wrapper/report/FaceSnapshotReport.h"

using namespace qvwrapper;

namespace {

// This is a type the device sends in the report head; the two values below are the types this
// session writes into its own heads for the decoded messages.
constexpr uint8_t kFaceSnapshotReport = 0;
constexpr int kFaceMessage = 1;
constexpr int kObjectMessage = 2;

}  // namespace

human_face_alarm_report::human_face_alarm_report(CQVDevice* device, const std::string& logName,
                                                 QVNetConnHandle connection)
    : base_instance(device, kSessionHumanFaceAlarmReport, "human_face_alarm_report", logName.c_str(), 0),
      connection_(connection) {}

human_face_alarm_report::~human_face_alarm_report() { stop(); }

int human_face_alarm_report::start(const human_face_alarm_report_param& param) {
  // Ends an earlier session before the receivers are replaced, so one object can be started again;
  // on an idle object it returns at once.
  stop();
  data_callback_ = param.data_callback;
  status_callback_ = param.status_callback;
  user_ = param.user;
  QVNetAlarmRequestInfoParam request{};
  request.reportCallback = &human_face_alarm_report::QVNetAlarmRequestInfoDataCallbackFun;
  request.reservedPtr = reinterpret_cast<void*>(&human_face_alarm_report::QVNetAlarmRequestStatusCallbackFun);
  request.user = this;
  // Running before the session opens: a report may come before the call
  // returns.
  running_ = true;
  QVNetAlarmInfoHandle handle = connection_ != nullptr ? QVNetStartAlarmRequestInfo(connection_, &request) : nullptr;
  // Stored only once the session is open. A report that comes earlier does not need it, because
  // the report path reads the flag, the receiver and the work area.
  handle_ = handle;
  if (handle == nullptr) running_ = false;
  write_log("[%s] call <human_face_alarm_report start> result:%s\n", log_name_.c_str(),
            handle != nullptr ? "success" : "fail");
  return handle != nullptr ? 0 : -1;
}

int human_face_alarm_report::stop() {
  if (!running_ && handle_.load() == nullptr) return 0;
  running_ = false;
  // Waits for the session's task: no report arrives after this.
  if (QVNetAlarmInfoHandle handle = handle_.exchange(nullptr)) QVNetStopAlarmRequestInfo(&handle);
  data_callback_ = nullptr;
  status_callback_ = nullptr;
  user_ = nullptr;
  // Swapping with an empty vector gives the memory back, where clear would keep the capacity. It
  // must follow the session's stop, since the decoder uses this buffer on the session's task.
  std::vector<char>().swap(work_area_);
  write_log("[%s] call <human_face_alarm_report stop> result:success\n", log_name_.c_str());
  return 0;
}

void human_face_alarm_report::Deliver(const char* data, int length, int reportType, int version) {
  qv_face_report_callback callback = data_callback_.load();
  if (callback == nullptr) return;
  Json::Value head(Json::objectValue);
  head["report type"] = reportType;
  head["version"] = version;
  // The text is a local, so the head is valid only until the callback returns; a receiver that
  // needs it longer must copy it.
  const std::string text = WriteJsonText(head);
  callback(data, length, text.c_str(), user_.load());
}

void human_face_alarm_report::OnReport(const char* data, int length, const QVReportHeadOut& head) {
  if (head.reportType != kFaceSnapshotReport) {
    Deliver(data, length, head.reportType, head.version);
    return;
  }
  FaceReportMessages messages;
  if (!DecodeFaceSnapshotReport(reinterpret_cast<const uint8_t*>(data), static_cast<size_t>(length), work_area_,
                                messages)) {
    write_log("[%s] call <human_face_alarm_report report> error:qv_invalid_face_report\n", log_name_.c_str());
    return;
  }
  // An empty list sends no message: three faces and no other objects give one call, with report
  // type 1. Both messages carry the version the decoder returned, not the one in the report head.
  if (!messages.faces.empty()) Deliver(messages.faces.data(), static_cast<int>(messages.faces.size()), kFaceMessage, messages.version);
  // The flag is read again because a stop may have begun while the faces were being delivered; the
  // objects are then dropped.
  if (!messages.objects.empty() && running_) Deliver(messages.objects.data(), static_cast<int>(messages.objects.size()), kObjectMessage, messages.version);
}

void human_face_alarm_report::QVNetAlarmRequestInfoDataCallbackFun(const char* data, int length,
                                                                   const QVReportHeadOut* head, void* user) {
  auto* self = static_cast<human_face_alarm_report*>(user);
  // The length must be positive here because OnReport converts it to size_t, where a negative
  // value would become a huge size.
  if (self == nullptr || !self->running_ || self->data_callback_.load() == nullptr || data == nullptr ||
      length <= 0 || head == nullptr)
    return;
  self->OnReport(data, length, *head);
}

void human_face_alarm_report::QVNetAlarmRequestStatusCallbackFun(uintptr_t /*code*/, void* /*user*/) {}
