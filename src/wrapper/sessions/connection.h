// The per-device connection state of the wrapper's device object: the
// network SDK connection, the application's receivers, the device
// information and the report state that the connection callbacks keep.
//
// Threads: login and logout run on the caller's thread (serialised by the
// device object); the two static callbacks run on the connection's network
// SDK task, one at a time. Everything they share is guarded by one mutex,
// which is never held while an application receiver or a connection stop
// runs. The receivers are set before the connection starts, so that codes
// reported before the start call returns (with a device on loopback even
// "success") reach the application; the login-success actions that need the
// connection handle wait until the start call has published it.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>

#include "sdk/net/QVNet.h"
#include "wrapper/QVWrapperTypes.h"
#include "wrapper/device/LoginRequest.h"
#include "wrapper/report/ChannelStatusRecords.h"
#include "wrapper/report/DevInfo.h"
#include "wrapper/report/ReportState.h"

// The network SDK calls a connection makes; tests put fakes in their place.
struct NetConnectionCalls {
  QVNetConnHandle (*start)(const QVNetConnectionParam*) = &QVNetConnectionStartEx;
  void (*stop)(QVNetConnHandle*) = &QVNetConnectionStop;
  int (*get_dev_info)(QVNetConnHandle, void*, uint32_t) = &QVNetGetDevInfo;
  int (*simple_cmd)(QVNetConnHandle, const QVNetSimpleCmdReq*) = &QVNetSimpleCmd;
  void (*cancel_requests)(QVNetConnHandle) = &QVNetConnectionCancelRequests;
};

class connection {
 public:
  connection() = default;
  ~connection();  // logs out
  connection(const connection&) = delete;
  connection& operator=(const connection&) = delete;

  // Status and report callbacks of the network SDK; `user` is the connection.
  static void QVNetConnectionCallbackFun(uintptr_t code, void* user);
  static void QVNetAlarmRptCallbackFun(uint16_t subtype, const void* payload, uint32_t length, void* user);

  // Login from a parsed request: receivers and log name set, the connection
  // started. 0 when started, -1 when the network SDK refused the start.
  int start(const qvwrapper::LoginRequest& request, const device_login_param& receivers);
  // Stops the connection (nothing reaches the application afterwards),
  // frees the channel status records and the alarm state, clears the
  // receivers. Does nothing for a connection that never started.
  void logout();
  // Before a logout: the callers waiting for the device's reply on the
  // connection (a PTZ command, a parameter query) fail now instead of at
  // their time-out. Nothing while logged out.
  void cancel_requests();

  // Test hook: the calls to use from the next login on (while logged out).
  void set_net_calls_for_test(const NetConnectionCalls& calls) { m_calls = calls; }

  // The device's name in log lines; empty before the first login.
  std::string log_name() const;
  // The network SDK connection; null while logged out.
  QVNetConnHandle handle() const;
  // A copy of the current device information.
  qvwrapper::DevInfoBlock dev_info() const;
  // The last status record of a channel (all zero when there is none).
  qvwrapper::ChannelStatusRecord channel_status(uint32_t channel) const;
  // The 16-bit value at `offset` of the last all-status report.
  uint16_t all_status_u16(size_t offset) const;

 private:
  struct Receivers {
    qv_json_callback status = nullptr;
    qv_alarm_json_callback message = nullptr;
    qv_alarm_data_callback raw = nullptr;
    void* user = nullptr;
  };

  void OnStatus(uintptr_t code);
  void OnReport(uint16_t subtype, const void* payload, uint32_t length);
  // Code 101: fetches the device information and prepares the report
  // state; returns the status requests to send and the first channel
  // summary (empty name when none is due).
  std::vector<uint16_t> LoginSuccessActions(QVNetConnHandle& handle, qvwrapper::WrapperMessage& channelStatus);
  void SendStatusRequests(QVNetConnHandle handle, const std::vector<uint16_t>& subtypes) const;

  NetConnectionCalls m_calls;
  mutable std::mutex m_mutex;
  std::condition_variable m_handlePublished;
  bool m_starting = false;  // between setting the receivers and the start call's return
  QVNetConnHandle handle_ = nullptr;
  std::string log_name_;
  bool disable_auto_send_msg_ = false;
  std::atomic<bool> connected_{false};
  Receivers m_receivers;
  qvwrapper::ReportState m_reports;
};
