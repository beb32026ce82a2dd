// The face parameter session: a JSON channel with the device's face
// library. Texts the application sends go to the device as they are; the
// device's texts reach the data receiver as (text, length, user), not
// NUL-terminated; the channel's opening and closing reach the status
// receiver as {"status": "success"} and {"status": "fail"}. At most one per
// device.
//
// Threads: texts and states arrive on the network SDK's task and read the
// running flag and the receivers; a stop stops the network session (waiting
// for its task) before the receivers go.
#pragma once

#include <atomic>
#include <string>

#include "sdk/net/QVNet.h"
#include "wrapper/QVSdkWrapper.h"
#include "wrapper/sessions/base_instance.h"

class human_face_remote_param : public base_instance {
 public:
  human_face_remote_param(CQVDevice* device, const std::string& logName, QVNetConnHandle connection);
  ~human_face_remote_param() override;

  // 0 open, -1 the network SDK gave no session.
  int start(const human_face_param& param);
  int stop() override;
  // Queues one text of `length` bytes for the device while the session
  // runs; a null text or a length below 1 sends nothing. Always 0.
  int send_human_face_param(const char* json, int length) override;

  static void QVNetAlarmParamInfoDataCallbackFun(const char* text, int length, void* user);
  static void QVNetAlarmRequestStatusCallbackFun(uintptr_t code, void* user);

 private:
  QVNetConnHandle connection_;
  std::atomic<QVNetAlarmParamHandle> handle_{nullptr};
  std::atomic<qv_face_param_callback> data_callback_{nullptr};
  std::atomic<qv_json_callback> status_callback_{nullptr};
  std::atomic<void*> user_{nullptr};
};
