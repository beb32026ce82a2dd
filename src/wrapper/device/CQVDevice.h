// The wrapper's device object: one per device handled through the maker's
// back end. It owns the connection to the device and the state its
// callbacks keep (connection.h), the set of live sessions opened on it
// (DeviceSessions.h), its parameter pages (ParamPageSet.h), its remote
// tests (CParamRemoteTest.h), the leases of its connection for the callers
// outside sessions (ConnectionLeases.h) and the outgoing message receivers
// of the remote tests and the parameter pages (WebMessageReceivers.h). Every operation speaks JSON text; the
// handle of a device object is its address.
#pragma once

#include <json/json.h>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "wrapper/QVSdkWrapper.h"
#include "wrapper/QVWrapperSessionTypes.h"
#include "wrapper/QVWrapperTypes.h"
#include "wrapper/device/ConnectionLeases.h"
#include "wrapper/device/DeviceSessions.h"
#include "wrapper/device/PtzCommand.h"
#include "wrapper/device/WebMessageReceivers.h"
#include "wrapper/param/CParamBase.h"
#include "wrapper/param/ParamPageSet.h"
#include "wrapper/remotetest/CParamRemoteTest.h"
#include "wrapper/sessions/connection.h"

class base_instance;

class CQVDevice {
 public:
  CQVDevice();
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
  // Waits for the callers that use the connection outside sessions, ends
  // what the parameter pages keep going (a pending asynchronous save),
  // stops and deletes every session (ascending address order), then the
  // connection; nothing reaches the application afterwards. Always 0.
  int logout();

  // Whether `password` is the one of the last login, compared by salted
  // digest in constant time (the password itself is not kept).
  bool login_password_matches(const std::string& password) const;

  // The login response: every key of the device information, as JSON text
  // and as its object.
  std::string get_login_rsp() const;
  Json::Value get_login_rsp_json() const;
  // The device type (bits 8 to 11 of HighType, 0-15) and AnalogChNum.
  uint32_t device_type() const;
  uint32_t analog_channel_count() const;
  // Byte 282 of the device information (0-255).
  int get_device_playback_capability() const;
  // The capability word ControlBit2 of the device information.
  uint32_t get_control_bit2() const;
  // ChannelNum of the device information (0 before the first login).
  uint32_t channel_count() const;
  // "AlarmOutNum" of the login reply: the device's local alarm outputs.
  uint32_t alarm_out_count() const;
  // Fills a 312-byte record with the last status of the channel; all zero
  // when none arrived since login or the channel is not below the count.
  void get_channel_status_rpt(uint32_t channel, void* record) const;
  // The 16-bit value at `offset` of the last all-status report.
  uint16_t all_status_u16(size_t offset) const { return connection_.all_status_u16(offset); }

  // The connection for a caller outside a session; its handle stays valid
  // until the lease is dropped (null while logged out).
  qvwrapper::ConnectionLease lease_connection() { return leases_.Acquire(); }
  // Runs `op` on this device's parameter page of `key`, with the connection
  // leased for the call; false when no page has that key.
  bool run_param_page(int64_t key, const std::function<void(CParamBase&)>& op);

  // Commands straight to the connection. A simple command: 0 sent, -1 not
  // sent (no connection, a type wider than 16 bits, a payload whose size
  // field is below 4 or above the length the caller gave, or the send
  // failed). The asynchronous JSON requests return their id, 0 when not
  // sent (no connection, a message type wider than 16 bits, a text shorter
  // than its length); the reply reaches the caller's callback on a network
  // SDK thread. The stop: 0, or -1 without a connection.
  int send_simple_command(const simple_command_param& param);
  int start_async_query_json(const async_query_json_param& param);
  int start_async_set_json(const async_set_json_param& param);
  int stop_async_json(uint32_t request);
  // Restarts the connection (nothing without one).
  void reset_connection();

  // A PTZ command (pan, tilt, zoom, focus, iris, preset, cruise) or a lens
  // command of a motorised-lens camera, sent and waited for: 0 accepted,
  // -18 no PTZ right, -1 refused or no answer, -12 an unknown command, a
  // negative channel or no connection (nothing sent), -3 bad JSON.
  int ptz_operation(const char* json);
  int new_ptz_operation(const char* json);
  // The device takes a picture of a channel and it is written to the file
  // "picture name"; blocks until written. 0 written, -1 not (the path is
  // also refused when it does not fit the request: nothing is sent), -13
  // logged out, -3 bad JSON.
  int capture_picture_from_device(const char* json);
  // Sends one remote test; its answer goes, as JSON text with the kind, to
  // the receiver given last (every parsed request replaces it). 0 sent, -1
  // not sent or a kind no device defines, -3 bad JSON or no known variant of
  // the kind, -13 logged out (nothing sent).
  int remote_test(unsigned kind, const char* json, qv_remote_test_callback callback, void* user);
  // Starts two-way talk with the device or one of its channels.
  base_instance* start_talk(const char* json, qv_json_callback callback, void* user);

  // Thumbnails of a day's recordings of a channel, and a firmware upgrade.
  base_instance* start_playback_thumbnails(const char* json, qv_json_callback callback, void* user);
  base_instance* start_upgrade(const char* json, qv_upgrade_callback callback, void* user);
  // The face report and face parameter sessions: at most one of each per
  // device (null while one runs).
  base_instance* start_human_face_alarm_report(const human_face_alarm_report_param* param);
  base_instance* start_human_face_param(const human_face_param* param);
  // Jobs without a device, owned by their caller: a file conversion and
  // the thumbnails of a local record file.
  static base_instance* start_convert_file(const char* json, qv_json_callback callback, void* user);
  static base_instance* start_local_playback_thumbnails(const char* json, qv_thumbnail_callback callback,
                                                        void* user);
  // LAN search and network modification (search_modify.cpp), without a
  // device. The search: 0 started (each device found reaches `callback`
  // on a network SDK thread, then a null text ends it), -3 bad JSON. The
  // modify: 0 when the device accepted, -1 otherwise, -3 bad JSON; it
  // blocks until the network SDK has its answer.
  static int search_device(const char* json, qv_json_callback callback, void* user);
  static int modify_device(const char* json);
  // Sessions: a started session joins the set; stop_session ends one of
  // this device's sessions (a handle not in the set is left untouched).
  void add_session(base_instance* session);
  int stop_session(base_instance* session);
  size_t session_count() const { return sessions_.size(); }
  bool is_session_exist(base_instance* session) const { return sessions_.contains(session); }
  // Drops the session from the set without stopping it (a member of a
  // synchronised playback leaving its device).
  void remote_self_from_device_list(base_instance* session) { sessions_.remove(session); }

  // Session starters: each returns the started session, registered with
  // this device, or null when its start failed (the reason is in the log).
  // The stops end a session of this device and answer 0.
  base_instance* start_preview(const _preview_param_* param);
  int stop_preview(base_instance* session) { return stop_session(session); }
  base_instance* search_record_by_month(const char* json, qv_json_callback callback, void* user);
  base_instance* search_record_by_day(const char* json, qv_json_callback callback, void* user);
  int stop_search_record(base_instance* session) { return stop_session(session); }
  // The file is named by the "index" a day search of this device gave it;
  // null without a log line when no search session of the device knows it.
  base_instance* start_download_by_file(const char* json, qv_json_callback callback, void* user);
  base_instance* start_download_by_time(const char* json, qv_json_callback callback, void* user);
  int stop_download(base_instance* session) { return stop_session(session); }
  base_instance* start_remote_playback(const remote_playback_param* param);
  int stop_playback(base_instance* session) { return stop_session(session); }
  int stop_talk(base_instance* session) { return stop_session(session); }
  int stop_playback_thumbnails(base_instance* session) { return stop_session(session); }
  int stop_human_face_alarm_report(base_instance* session) { return stop_session(session); }
  int stop_human_face_param(base_instance* session) { return stop_session(session); }
  int stop_upgrade(base_instance* session) { return stop_session(session); }

  // Sessions without a device.
  static base_instance* start_local_playback(const _local_playback_param_* param);
  // -5 for null or a member of a synchronised playback (its group stops
  // it); otherwise the session's stop, after which it is destroyed.
  static int stop_local_playback(base_instance* session);
  // Jobs without a device (conversions, thumbnails of local files): -5 for
  // null, else the job's stop, after which it is destroyed.
  static int stop_convert_file(base_instance* job) { return stop_local_playback(job); }
  static int stop_local_playback_thumbnails(base_instance* job) { return stop_local_playback(job); }
  static base_instance* start_sync_playback(const sync_playback_param* param);
  // -1 when either is null; else the group's add_session / del_session.
  static int sync_playback_add_session(base_instance* group, base_instance* member);
  static int sync_playback_del_session(base_instance* group, base_instance* member);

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
  // Registers a started session; deletes one whose start failed.
  template <class Session>
  base_instance* Register(std::unique_ptr<Session> session, int startResult);
  // A session kind of which a device runs at most one.
  template <class Session, class Param>
  base_instance* StartOnePerDevice(const Param* param);
  base_instance* StartDownload(const char* json, qv_json_callback callback, void* user, bool byTime);
  // An asynchronous JSON request through `start` on the leased connection:
  // its id, or 0.
  int StartAsyncJson(const QVNetJsonParamReq& req, uint32_t (*start)(QVNetConnHandle, const QVNetJsonParamReq*));
  int RunPtz(const char* json, qvwrapper::PtzFamily family);

  std::mutex call_mutex_;  // one login or logout at a time
  mutable std::mutex login_digest_mutex_;
  std::array<uint8_t, 16> login_salt_{};
  std::array<uint8_t, 32> login_digest_{};
  bool has_login_digest_ = false;
  CParamRemoteTest remote_tests_;  // outlives the connection, whose answers it receives
  connection connection_;
  qvwrapper::ConnectionLeases leases_;
  qvwrapper::DeviceSessions sessions_;
  qvwrapper::WebMessageReceivers web_receivers_;
  qvwrapper::ParamPageSet pages_;  // destroyed first: its pages use the leases
};
