// The wrapper's device object: one per device handled through the maker's
// back end. It owns the connection to the device and the state its
// callbacks keep (connection.h), the set of live sessions opened on it
// (DeviceSessions.h) and the outgoing message receivers of the remote tests
// and the parameter pages (WebMessageReceivers.h). Every operation speaks
// JSON text; the handle of a device object is its address.
#pragma once

#include <json/json.h>

#include <cstdint>
#include <mutex>
#include <string>

#include "wrapper/DeviceSessions.h"
#include "wrapper/QVWrapperTypes.h"
#include "wrapper/WebMessageReceivers.h"
#include "wrapper/connection.h"

class base_instance;

class CQVDevice {
 public:
  CQVDevice() = default;
  ~CQVDevice();  // logs out
  CQVDevice(const CQVDevice&) = delete;
  CQVDevice& operator=(const CQVDevice&) = delete;

  // Handles are addresses: no registry, no check beyond null.
  static CQVDevice* add_device(CQVDevice* device) { return device; }
  static CQVDevice* get_device(void* handle) { return static_cast<CQVDevice*>(handle); }

  // Logs out, then starts the connection from the login JSON and receivers
  // of the record. 0 started (the outcome arrives as status texts), -1 the
  // network SDK refused the start, -3 the JSON does not parse (nothing
  // changes then but the end of the earlier login).
  int login(const device_login_param* param);
  // Stops and deletes every session (ascending address order), then the
  // connection; nothing reaches the application afterwards. Always 0.
  int logout();

  // The login response: every key of the device information, as JSON text.
  std::string get_login_rsp() const;
  // Byte 282 of the device information (0-255).
  int get_device_playback_capability() const;
  // Fills a 312-byte record with the last status of the channel; all zero
  // when none arrived since login or the channel is not below the count.
  void get_channel_status_rpt(uint32_t channel, void* record) const;

  // Sessions: a started session joins the set; stop_session ends one of
  // this device's sessions (a handle not in the set is left untouched).
  void add_session(base_instance* session);
  int stop_session(base_instance* session);
  size_t session_count() const { return sessions_.size(); }

  // The outgoing message receivers and their sender.
  void set_remote_test_callback(qv_web_message_callback callback, void* user);
  void set_cms_callback(qv_web_message_callback callback, void* user);
  void SendMsgToWeb(unsigned messageId, int kind, const Json::Value& value) const;
  void SendMsgToWeb(unsigned messageId, int kind) const;

  // The connection state, for the sessions started on this device.
  connection& connection_state() { return connection_; }
  const connection& connection_state() const { return connection_; }

 private:
  int logout_locked();

  std::mutex call_mutex_;  // one login or logout at a time
  connection connection_;
  qvwrapper::DeviceSessions sessions_;
  qvwrapper::WebMessageReceivers web_receivers_;
};
