// Parameter page 429: whole JSON parameter messages of the device, carried
// as text. A query (type 900) sends the caller's JSON text and answers the
// device's reply text. A save (type 2000) sends it and waits for the
// device's answer, or, when the text has a true "Async" member, starts an
// asynchronous save whose outcome reaches the device's message-35 receiver
// as {"ParamData": ..., "Page": 429}; until that outcome arrives, the save
// times out or the device logs out, further saves of the device are refused.
//
// Threads: page calls run one at a time (the frame's per-page lock); the
// reply of an asynchronous save arrives on a network SDK thread and the
// time-out runs on the page's watchdog thread. The pending request id is
// atomic; the watchdog is started and joined, under its own lock, by page
// calls and the logout.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>

#include "wrapper/param/CParamBase.h"

class JsonPage : public CParamBase {
 public:
  static constexpr int32_t kKey = 429;
  // How long an asynchronous save may wait for its reply.
  static constexpr uint32_t kAsyncSaveTimeoutMs = 25000;

  JsonPage() = default;
  ~JsonPage() override;

  using CParamBase::QueryAll;
  std::string QueryAll(const std::string& data) override;
  // 1 saved, 0 refused or not sent, -1 asynchronous save started, -2 it
  // could not be started, -3 an asynchronous save is still pending.
  int SaveAll(const std::string& data) override;
  void OnLogout(QVNetConnHandle connection) override;

  // Test hook: the time-out of the next asynchronous saves.
  void set_async_timeout_for_test(uint32_t ms) { timeout_ms_ = ms; }
  bool save_pending() const { return pending_.load() != 0; }

  static void QueryReplyCallback(const void* body, uint32_t length, void* user);
  static void SaveDoneCallback(int ok, const void* body, uint32_t length, void* user);

 private:
  // Marks a save between its start call and the id that call returns.
  static constexpr int64_t kStarting = -1;

  void StartWatchdog(int64_t request);
  void Watch(int64_t request, uint32_t timeoutMs);
  void StopWatchdog();
  void Finished();

  std::string reply_ = kErr;
  std::atomic<int64_t> pending_{0};
  std::atomic<uint32_t> timeout_ms_{kAsyncSaveTimeoutMs};
  std::mutex watch_mutex_;
  std::condition_variable watch_cond_;
  bool watch_cancelled_ = false;  // under watch_mutex_
  std::mutex thread_mutex_;  // starts and joins of the watchdog
  std::thread watchdog_;
};
