/*
 * Ties one device's connection, sessions and message receivers together. Login and logout run
 * under one mutex and share logout_locked(), so a new login first ends the old one. The getters
 * read the connection's stored device information or channel status, and outgoing messages go
 * straight to the receivers; none of these take that mutex.
 */
#include "wrapper/CQVDevice.h"

#include <cstring>

#include "wrapper/JsonText.h"
#include "wrapper/LoginRequest.h"
#include "wrapper/LoginResponse.h"
#include "wrapper/WrapperLog.h"
#include "wrapper/base_instance.h"

using namespace qvwrapper;

CQVDevice::~CQVDevice() { logout(); }

int CQVDevice::login(const device_login_param* param) {
  std::lock_guard<std::mutex> lock(call_mutex_);
  // Calls the locked variant because the mutex is not recursive and logout() would take it again.
  // It comes before parsing, so even a bad request ends the earlier login.
  logout_locked();
  LoginRequest request;
  // The null test must come first, since param is dereferenced to reach the JSON.
  if (param == nullptr || !ParseLoginRequest(param->json, request)) {
    write_log("[%s] call <connection login> error:%s\n", connection_.log_name().c_str(), kQvParseJsonError);
    return -3;
  }
  return connection_.start(request, *param);
}

int CQVDevice::logout() {
  std::lock_guard<std::mutex> lock(call_mutex_);
  return logout_locked();
}

int CQVDevice::logout_locked() {
  const std::string name = connection_.log_name();
  // The first callback logs a session by name; the second logs the connection out. Both run under
  // the caller's lock, so neither may call login() or logout().
  sessions_.stop_all(
      [&name](const base_instance& session) {
        write_log("[%s] call <logout_clear_instance> name:%s\n", name.c_str(), session.name().c_str());
      },
      [this] { connection_.logout(); });
  return 0;
}

std::string CQVDevice::get_login_rsp() const { return WriteJsonText(LoginResponseJson(connection_.dev_info())); }

int CQVDevice::get_device_playback_capability() const {
  // Kept in a local so that the block outlives the view built on it.
  const DevInfoBlock info = connection_.dev_info();
  return static_cast<int>(DevInfoView(info).PlaybackCapability());
}

uint32_t CQVDevice::get_control_bit2() const {
  const DevInfoBlock info = connection_.dev_info();
  return DevInfoView(info).ControlBit2();
}

uint32_t CQVDevice::channel_count() const {
  const DevInfoBlock info = connection_.dev_info();
  return DevInfoView(info).ChannelCount();
}

void CQVDevice::get_channel_status_rpt(uint32_t channel, void* record) const {
  if (record == nullptr) return;
  const ChannelStatusRecord r = connection_.channel_status(channel);
  // The size comes from the record alone; the caller's buffer must have room for all of it.
  std::memcpy(record, r.data(), r.size());
}

void CQVDevice::add_session(base_instance* session) { sessions_.insert(session); }

int CQVDevice::stop_session(base_instance* session) {
  // The result is 0 whether or not the session was in the set.
  sessions_.stop_session(session);
  return 0;
}

void CQVDevice::set_remote_test_callback(qv_web_message_callback callback, void* user) {
  web_receivers_.set_remote_test(callback, user);
}

void CQVDevice::set_cms_callback(qv_web_message_callback callback, void* user) {
  web_receivers_.set_cms(callback, user);
}

void CQVDevice::SendMsgToWeb(unsigned messageId, int kind, const Json::Value& value) const {
  web_receivers_.send(messageId, kind, value);
}

void CQVDevice::SendMsgToWeb(unsigned messageId, int kind) const { web_receivers_.send(messageId, kind); }
