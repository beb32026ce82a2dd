/*
 * Runs one device connection: it starts and stops the network SDK connection and turns the SDK's
 * callbacks into calls to the application's receivers. Each callback takes the mutex to update the
 * report state and copy the receivers, then releases it before sending requests or calling the
 * application. The connected flag is tested again before each delivery, because a logout may begin
 * in between. Login success needs the handle, so it waits until the start call has returned and
 * the handle is stored.
 */
#include "wrapper/sessions/connection.h"

#include "wrapper/JsonText.h"
#include "wrapper/common/WrapperLog.h"
#include "wrapper/device/DeviceLogName.h"
#include "wrapper/sessions/ConnectionStatusText.h"

using namespace qvwrapper;

namespace {

constexpr uint32_t kMsgTypeStatusRequest = 890;

}  // namespace

connection::~connection() { logout(); }

int connection::start(const LoginRequest& request, const device_login_param& receivers) {
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    disable_auto_send_msg_ = request.disableAutoSendMsg;
    m_receivers = Receivers{receivers.status_callback, receivers.message_callback, receivers.raw_callback,
                            receivers.user};
    log_name_ = MakeDeviceLogName(request.address);
    m_reports.ClearForLogin();
    // While this is set, LoginSuccessActions waits for the handle. The connected flag must also be
    // true already, or OnStatus and OnReport would drop what arrives during the start call.
    m_starting = true;
    connected_ = true;
  }
  const QVNetConnectionParam param =
      MakeConnectionParam(request, this, &connection::QVNetAlarmRptCallbackFun, &connection::QVNetConnectionCallbackFun);
  // Called without the mutex, because callbacks that arrive during the call need to take it.
  QVNetConnHandle handle = m_calls.start(&param);
  std::string name;
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    handle_ = handle;
    m_starting = false;
    connected_ = handle != nullptr;
    name = log_name_;
  }
  // Also reached when the start failed, so a waiting callback is released either way and then
  // finds a null handle.
  m_handlePublished.notify_all();
  write_log("[%s] call <connection login> result:%s\n", name.c_str(), handle != nullptr ? "success" : "fail");
  return handle != nullptr ? 0 : -1;
}

void connection::logout() {
  QVNetConnHandle handle = nullptr;
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!connected_ && handle_ == nullptr) return;
    // Cleared before the stop, so a callback still running delivers nothing more from its next
    // check on.
    connected_ = false;
    handle = handle_;
  }
  // Outside the lock: the stop waits for a callback that may be waiting for it.
  if (handle != nullptr) m_calls.stop(&handle);
  std::string name;
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    handle_ = nullptr;
    // The records and receivers are released only after the stop has returned, as a callback may
    // use them until then.
    m_reports.FreeForLogout();
    m_receivers = Receivers{};
    name = log_name_;
  }
  write_log("[%s] call <connection logout> result:success\n", name.c_str());
}

void connection::cancel_requests() {
  // The handle stays valid here: only a logout frees it, and the device
  // object runs logins and logouts one at a time, this call among them.
  const QVNetConnHandle handle = this->handle();
  if (handle != nullptr) m_calls.cancel_requests(handle);
}

std::string connection::log_name() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return log_name_;
}

uint16_t connection::all_status_u16(size_t offset) const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_reports.AllStatusU16(offset);
}

QVNetConnHandle connection::handle() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return handle_;
}

DevInfoBlock connection::dev_info() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_reports.DevInfo();
}

ChannelStatusRecord connection::channel_status(uint32_t channel) const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_reports.ChannelStatus(channel);
}

void connection::QVNetConnectionCallbackFun(uintptr_t code, void* user) {
  if (user != nullptr) static_cast<connection*>(user)->OnStatus(code);
}

void connection::QVNetAlarmRptCallbackFun(uint16_t subtype, const void* payload, uint32_t length, void* user) {
  if (user != nullptr) static_cast<connection*>(user)->OnReport(subtype, payload, length);
}

// Runs on the callback's thread. The handle and the channel summary are handed back so that the
// caller can send and deliver them without the mutex.
std::vector<uint16_t> connection::LoginSuccessActions(QVNetConnHandle& handle, WrapperMessage& channelStatus) {
  std::unique_lock<std::mutex> lock(m_mutex);
  // The device may accept the login before the start call has returned.
  m_handlePublished.wait(lock, [this] { return !m_starting; });
  handle = handle_;
  m_reports.ClearForAcceptedLogin();
  std::vector<uint16_t> requests;
  // The SDK writes straight into the block that was just cleared, and a nonzero result counts as
  // success. With automatic sending disabled nothing is fetched and no requests go out.
  if (!disable_auto_send_msg_ && handle != nullptr &&
      m_calls.get_dev_info(handle, m_reports.DevInfo().data(), static_cast<uint32_t>(kDevInfoBytes)) != 0)
    requests = m_reports.PrepareAfterDevInfo();
  if (m_receivers.message != nullptr) channelStatus = m_reports.LoginChannelStatus();
  return requests;
}

void connection::SendStatusRequests(QVNetConnHandle handle, const std::vector<uint16_t>& subtypes) const {
  if (handle == nullptr) return;
  for (uint16_t subtype : subtypes) {
    const QVNetSimpleCmdReq request{kMsgTypeStatusRequest, subtype, nullptr};
    // The result is not looked at, so one refused request does not hold back the rest.
    m_calls.simple_cmd(handle, &request);
  }
}

// Without a status receiver this returns before the login-success actions, so they do not run
// either.
void connection::OnStatus(uintptr_t code) {
  Receivers r;
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!connected_ || m_receivers.status == nullptr) return;
    // The receivers are called through this copy after the mutex is released, so a receiver may
    // call back into methods such as handle() without a deadlock.
    r = m_receivers;
  }
  WrapperMessage channelStatus;
  if (code == kConnStatusLoginSuccess) {
    QVNetConnHandle handle = nullptr;
    const std::vector<uint16_t> requests = LoginSuccessActions(handle, channelStatus);
    // The requests go out before the application hears of the success.
    SendStatusRequests(handle, requests);
  }
  if (const char* text = ConnectionStatusText(code)) {
    Json::Value status(Json::objectValue);
    status["status"] = text;
    if (connected_) r.status(WriteJsonText(status).c_str(), r.user);
  }
  // Comes after the status text, so the application sees "success" before the first channel
  // summary.
  if (!channelStatus.name.empty() && r.message != nullptr && connected_)
    r.message(channelStatus.name.c_str(), channelStatus.json.c_str(), r.user);
}

void connection::OnReport(uint16_t subtype, const void* payload, uint32_t length) {
  Receivers r;
  QVNetConnHandle handle = nullptr;
  ReportOutcome out;
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!connected_) return;
    r = m_receivers;
    handle = handle_;
    // The records are kept for the device's queries either way; the named
    // JSON reports are built only for a message receiver.
    m_reports.OnReport(subtype, payload, length, out, r.message != nullptr);
  }
  SendStatusRequests(handle, out.statusRequests);
  // Messages are only built when a message receiver is set, so the pointer needs no test here.
  for (const WrapperMessage& m : out.messages)
    if (connected_) r.message(m.name.c_str(), m.json.c_str(), r.user);
  // The raw receiver gets the payload as it arrived, after the JSON messages, including subtypes
  // that the report state ignores.
  if (r.raw != nullptr && connected_) r.raw(subtype, payload, length, r.user);
}
