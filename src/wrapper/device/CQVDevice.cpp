/*
 * Carries a device through login, use and logout, and answers questions about it from the state
 * its connection holds. A login first ends the earlier one, then parses the request and starts the
 * connection, and only when that succeeds opens the leases that calls outside sessions depend on.
 * Logout closes the leases first and then ends the parameter pages, the sessions and the
 * connection. Both run under call_mutex_, while the password digest has a mutex of its own, so a
 * password check waits at most for the digest work and not for a whole login.
 */
#include "wrapper/device/CQVDevice.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <cstring>
#include <memory>

#include "wrapper/JsonText.h"
#include "wrapper/common/WrapperLog.h"
#include "wrapper/device/LoginRequest.h"
#include "wrapper/device/LoginResponse.h"
#include "wrapper/sessions/base_instance.h"

using namespace qvwrapper;

// The lambda reads the handle when it is called, not now, when no login has taken place yet.
CQVDevice::CQVDevice() : leases_([this] { return connection_.handle(); }), pages_(this) {
  remote_tests_.set_device(this);
}

namespace {

// SHA-256 of the salt and the text.
bool SaltedDigest(const std::array<uint8_t, 16>& salt, const std::string& text, std::array<uint8_t, 32>& out) {
  std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> ctx(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
  unsigned int length = 0;
  // The steps stop at the first failure, so `out` holds a usable digest only when the result is
  // true.
  return ctx != nullptr && EVP_DigestInit_ex(ctx.get(), EVP_sha256(), nullptr) == 1 &&
         EVP_DigestUpdate(ctx.get(), salt.data(), salt.size()) == 1 &&
         EVP_DigestUpdate(ctx.get(), text.data(), text.size()) == 1 &&
         EVP_DigestFinal_ex(ctx.get(), out.data(), &length) == 1 && length == out.size();
}

}  // namespace

// The members are destroyed after this body has run, so the logout still finds the leases, pages,
// sessions and connection whole.
CQVDevice::~CQVDevice() { logout(); }

int CQVDevice::login(const device_login_param* param) {
  std::lock_guard<std::mutex> lock(call_mutex_);
  // The locked form is needed because call_mutex_ is held already and is not recursive; calling
  // logout() here would block on it.
  logout_locked();
  LoginRequest request;
  if (param == nullptr || !ParseLoginRequest(param->json, request)) {
    write_log("[%s] call <connection login> error:%s\n", connection_.log_name().c_str(), kQvParseJsonError);
    return -3;
  }
  const int result = connection_.start(request, *param);
  if (result == 0) {
    leases_.Open();
    std::lock_guard<std::mutex> digestLock(login_digest_mutex_);
    // Each login draws a fresh salt. When the random bytes or the digest fail, the flag becomes
    // false and login_password_matches refuses every password, yet the login itself still counts
    // as started.
    has_login_digest_ = RAND_bytes(login_salt_.data(), static_cast<int>(login_salt_.size())) == 1 &&
                        SaltedDigest(login_salt_, request.password, login_digest_);
  }
  return result;
}

bool CQVDevice::login_password_matches(const std::string& password) const {
  std::lock_guard<std::mutex> lock(login_digest_mutex_);
  std::array<uint8_t, 32> digest{};
  if (!has_login_digest_ || !SaltedDigest(login_salt_, password, digest)) return false;
  return CRYPTO_memcmp(digest.data(), login_digest_.data(), digest.size()) == 0;
}

int CQVDevice::logout() {
  std::lock_guard<std::mutex> lock(call_mutex_);
  return logout_locked();
}

// The caller must hold call_mutex_.
int CQVDevice::logout_locked() {
  // A holder waiting for the device (a PTZ command waits up to its 5 s
  // time-out) fails at once instead: the logout never waits it out.
  leases_.CloseAndWait([this] { connection_.cancel_requests(); });
  // Comes after the leases are closed, because run_param_page holds a lease while it works on a
  // page, and before the connection ends, because the pages are handed its handle.
  pages_.OnLogout(connection_.handle());
  const std::string name = connection_.log_name();
  // The second callback ends the connection once the sessions are stopped, as they were
  // constructed with its handle and may use it until then.
  sessions_.stop_all(
      [&name](const base_instance& session) {
        write_log("[%s] call <logout_clear_instance> name:%s\n", name.c_str(), session.name().c_str());
      },
      [this] { connection_.logout(); });
  return 0;
}

std::string CQVDevice::get_login_rsp() const { return WriteJsonText(get_login_rsp_json()); }

Json::Value CQVDevice::get_login_rsp_json() const { return LoginResponseJson(connection_.dev_info()); }

// Works on a local copy of the device information, as the getters below do. The type is bits 8 to
// 11 of HighType, so 0x0500 gives 5.
uint32_t CQVDevice::device_type() const {
  const DevInfoBlock info = connection_.dev_info();
  return DevInfoView(info).DeviceType();
}

uint32_t CQVDevice::analog_channel_count() const {
  const DevInfoBlock info = connection_.dev_info();
  return DevInfoView(info).AnalogChannelCount();
}

int CQVDevice::get_device_playback_capability() const {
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

uint32_t CQVDevice::alarm_out_count() const {
  const DevInfoBlock info = connection_.dev_info();
  return DevInfoView(info).AlarmOutCount();
}

// Copies a whole ChannelStatusRecord, so the caller's buffer must have room for all of it; a null
// buffer is ignored.
void CQVDevice::get_channel_status_rpt(uint32_t channel, void* record) const {
  if (record == nullptr) return;
  const ChannelStatusRecord r = connection_.channel_status(channel);
  std::memcpy(record, r.data(), r.size());
}

// The lease lasts until `op` has returned, which keeps the handle valid for it. For the same
// reason `op` must not log this device in or out: the logout would wait for the very lease its
// caller holds. While logged out the page is run with a null handle.
bool CQVDevice::run_param_page(int64_t key, const std::function<void(CParamBase&)>& op) {
  const ConnectionLease lease = leases_.Acquire();
  return pages_.Run(key, lease.handle(), op);
}

void CQVDevice::add_session(base_instance* session) { sessions_.insert(session); }

// The answer is 0 also for a handle that is not in the set, so it does not tell whether a session
// was stopped.
int CQVDevice::stop_session(base_instance* session) {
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
