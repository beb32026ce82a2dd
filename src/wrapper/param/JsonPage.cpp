/*
 * Carries JSON text to the device and brings the outcome back: as the return value for queries and
 * plain saves, as a message for asynchronous saves. The state of an asynchronous save is pending_:
 * 0 is idle, kStarting is a start call under way, a positive value is the request's id. The reply
 * callback, the watchdog and the logout each clear it, and the watchdog reports a time-out only if
 * it still finds its own id there.
 */
#include "wrapper/param/JsonPage.h"

#include <chrono>

#include "wrapper/JsonText.h"
#include "wrapper/device/CQVDevice.h"
#include "wrapper/device/WebMessageReceivers.h"

using qvwrapper::ParseJsonText;
using qvwrapper::WebMessageReceivers;

namespace {

constexpr int kSaveStarted = -1;
constexpr int kSaveNotStarted = -2;
constexpr int kSavePending = -3;

QVNetJsonParamReq RequestOf(const std::string& data, void* page) {
  // Zeroed, so the callback that the caller does not set stays null and oneShot stays 0.
  QVNetJsonParamReq req{};
  req.msgType = JsonPage::kKey;
  req.text = data.c_str();
  req.textLength = static_cast<uint32_t>(data.size());
  req.user = page;
  return req;
}

// {"ParamData": the reply with "result" taken from its "data", "Page": 429};
// a reply that is no JSON object is reported as not parsed.
Json::Value SaveOutcomeMessage(const void* body, uint32_t length) {
  Json::Value reply;
  const std::string text = body != nullptr ? std::string(static_cast<const char*>(body), length) : std::string();
  Json::Value message;
  if (ParseJsonText(text.c_str(), reply) && reply.isObject()) {
    // On this non-const value, operator[] adds a null "data" if the reply has none. A reply
    // {"data":{"result":3}} becomes {"data":{"result":3},"result":3}; without a "data" object the
    // result is null.
    const Json::Value& data = reply["data"];
    Json::Value result = data.isObject() ? data["result"] : Json::Value();
    message["ParamData"] = reply;
    message["ParamData"]["result"] = result;
  } else {
    message["ParamData"] = "JsonPage json parse err.";
  }
  message["Page"] = JsonPage::kKey;
  return message;
}

bool WantsAsync(const Json::Value& parsed) {
  if (!parsed.isObject() || !parsed.isMember("Async")) return false;
  const Json::Value& flag = parsed["Async"];
  // The type is tested first because asBool fails on a text or an object; such a flag counts as
  // not asynchronous, while the number 1 counts as true.
  return !flag.isNull() && flag.isConvertibleTo(Json::booleanValue) && flag.asBool();
}

}  // namespace

// Destroying a std::thread that is still joinable ends the process, so the watchdog is joined
// before the members go.
JsonPage::~JsonPage() { StopWatchdog(); }

std::string JsonPage::QueryAll(const std::string& data) {
  // The answer is whatever QueryReplyCallback has stored by the time the SDK call returns, and
  // kErr if it has not run.
  reply_ = kErr;
  Json::Value parsed;
  if (data.empty() || !ParseJsonText(data.c_str(), parsed)) return reply_;
  QVNetJsonParamReq req = RequestOf(data, this);
  req.queryCallback = &JsonPage::QueryReplyCallback;
  QVNetQueryParamJson(connection(), &req);
  return reply_;
}

void JsonPage::QueryReplyCallback(const void* body, uint32_t length, void* user) {
  auto* page = static_cast<JsonPage*>(user);
  if (page == nullptr) return;
  page->reply_ = body != nullptr ? std::string(static_cast<const char*>(body), length) : std::string();
}

int JsonPage::SaveAll(const std::string& data) {
  if (pending_.load() != 0) return kSavePending;
  if (data == "null") return kSaveFailed;
  Json::Value parsed;
  if (!ParseJsonText(data.c_str(), parsed)) return kSaveFailed;
  QVNetJsonParamReq req = RequestOf(data, this);
  req.setCallback = &JsonPage::SaveDoneCallback;
  if (!WantsAsync(parsed)) return QVNetSetParamJson(connection(), &req) == 1 ? kSaveDone : kSaveFailed;

  req.oneShot = 1;
  StopWatchdog();  // the previous save's, which has ended
  // Set before the start call: set afterwards, it could overwrite the 0 of a reply that had
  // already come, and later saves would be refused as pending.
  pending_ = kStarting;
  const uint32_t id = QVNetAsyncStartSetParamJson(connection(), &req);
  int64_t expected = kStarting;
  if (id == 0) {
    pending_.compare_exchange_strong(expected, 0);
    return kSaveNotStarted;
  }
  // The reply may have come (and cleared the mark) before the id did.
  if (pending_.compare_exchange_strong(expected, id)) StartWatchdog(id);
  return kSaveStarted;
}

void JsonPage::SaveDoneCallback(int /*ok*/, const void* body, uint32_t length, void* user) {
  auto* page = static_cast<JsonPage*>(user);
  if (page == nullptr) return;
  const Json::Value message = SaveOutcomeMessage(body, length);
  page->Finished();
  if (page->device() != nullptr)
    page->device()->SendMsgToWeb(WebMessageReceivers::kParamPageMessage, WebMessageReceivers::kKindParamPage, message);
}

// Changing pending_ under the mutex keeps the wake-up from falling between the watchdog's test and
// its sleep, where it would be lost.
void JsonPage::Finished() {
  std::lock_guard<std::mutex> lock(watch_mutex_);
  pending_ = 0;
  watch_cond_.notify_all();
}

void JsonPage::StartWatchdog(int64_t request) {
  std::lock_guard<std::mutex> threadLock(thread_mutex_);
  {
    std::lock_guard<std::mutex> lock(watch_mutex_);
    // StopWatchdog leaves the flag set; without this reset the new thread would end at once and
    // the save would have no time-out.
    watch_cancelled_ = false;
  }
  watchdog_ = std::thread(&JsonPage::Watch, this, request, timeout_ms_.load());
}

void JsonPage::Watch(int64_t request, uint32_t timeoutMs) {
  {
    std::unique_lock<std::mutex> lock(watch_mutex_);
    if (watch_cond_.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                             [&] { return watch_cancelled_ || pending_.load() != request; }))
      return;
  }
  if (device() == nullptr) return;
  const qvwrapper::ConnectionLease lease = device()->lease_connection();
  if (lease.handle() == nullptr) return;  // logging out: the logout ends the request
  // Returns once a reply being delivered has been handled.
  QVNetAsyncStopSetParamJson(lease.handle(), static_cast<uint32_t>(request));
  int64_t expected = request;
  if (!pending_.compare_exchange_strong(expected, 0)) return;  // the reply came first
  Json::Value message;
  message["ParamData"] = "JsonPage save timed out.";
  message["Page"] = kKey;
  device()->SendMsgToWeb(WebMessageReceivers::kParamPageMessage, WebMessageReceivers::kKindParamPage, message);
}

// Also works when no thread was started or it was already joined. The join comes after
// watch_mutex_ is released, because the woken thread needs that mutex to leave its wait.
void JsonPage::StopWatchdog() {
  std::lock_guard<std::mutex> threadLock(thread_mutex_);
  {
    std::lock_guard<std::mutex> lock(watch_mutex_);
    watch_cancelled_ = true;
    watch_cond_.notify_all();
  }
  if (watchdog_.joinable()) watchdog_.join();
}

void JsonPage::OnLogout(QVNetConnHandle connection) {
  StopWatchdog();
  const int64_t request = pending_.exchange(0);
  // Only a positive value names a request to stop; 0 and kStarting carry no id.
  if (request > 0) QVNetAsyncStopSetParamJson(connection, static_cast<uint32_t>(request));
}
