// The face report session: the device's alarm information reports. A face
// snapshot report (report type 0) goes to the data receiver as the JSON
// text {"FaceInfo": [...]} with {"report type": 1, "version": v}, then
// {"SnapedObjInfo": [...]} with {"report type": 2, ...}, for the faces and
// the other objects it holds (FaceSnapshotReport.h); a report the decoder
// refuses is dropped and logged. Any other report goes on as received, with
// {"report type": its type, "version": its version}. At most one per
// device.
//
// Threads: reports arrive on the network SDK's task and read the running
// flag and the receiver; the Base64 work area belongs to that task. A stop
// clears the flag and stops the network session (waiting for its task)
// before the receiver and the work area go.
#pragma once

#include <atomic>
#include <string>
#include <vector>

#include "sdk/net/QVNet.h"
#include "wrapper/QVSdkWrapper.h"
#include "wrapper/sessions/base_instance.h"

class human_face_alarm_report : public base_instance {
 public:
  human_face_alarm_report(CQVDevice* device, const std::string& logName, QVNetConnHandle connection);
  ~human_face_alarm_report() override;

  // 0 receiving, -1 the network SDK gave no session.
  int start(const human_face_alarm_report_param& param);
  int stop() override;

  static void QVNetAlarmRequestInfoDataCallbackFun(const char* data, int length, const QVReportHeadOut* head,
                                                   void* user);
  static void QVNetAlarmRequestStatusCallbackFun(uintptr_t code, void* user);

 private:
  void OnReport(const char* data, int length, const QVReportHeadOut& head);
  void Deliver(const char* data, int length, int reportType, int version);

  QVNetConnHandle connection_;
  std::atomic<QVNetAlarmInfoHandle> handle_{nullptr};
  std::atomic<qv_face_report_callback> data_callback_{nullptr};
  qv_json_callback status_callback_ = nullptr;  // kept; the device never reports a status here
  std::atomic<void*> user_{nullptr};
  std::vector<char> work_area_;
};
