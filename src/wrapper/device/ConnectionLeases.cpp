/*
 * Counts the callers that hold the connection handle. Acquire checks open_, reads the handle and
 * raises holders_ under one mutex, and a lease lowers the count again through Return when it is
 * destroyed or assigned over. CloseAndWait clears open_ before it waits for zero, so no new holder
 * joins meanwhile unless Open is called.
 */
#include "wrapper/device/ConnectionLeases.h"

#include <utility>

namespace qvwrapper {

ConnectionLease::ConnectionLease(ConnectionLease&& other) noexcept
    : owner_(std::exchange(other.owner_, nullptr)), handle_(std::exchange(other.handle_, nullptr)) {}

ConnectionLease& ConnectionLease::operator=(ConnectionLease&& other) noexcept {
  if (this != &other) {
    // Without this the lease held so far would not be counted back, and CloseAndWait would wait
    // for good.
    Release();
    owner_ = std::exchange(other.owner_, nullptr);
    handle_ = std::exchange(other.handle_, nullptr);
  }
  return *this;
}

void ConnectionLease::Release() {
  if (owner_ != nullptr) owner_->Return();
  owner_ = nullptr;
  handle_ = nullptr;
}

ConnectionLease ConnectionLeases::Acquire() {
  std::lock_guard<std::mutex> lock(mutex_);
  if (!open_) return ConnectionLease();
  const QVNetConnHandle handle = current_();
  if (handle == nullptr) return ConnectionLease();
  ++holders_;
  return ConnectionLease(this, handle);
}

void ConnectionLeases::Open() {
  std::lock_guard<std::mutex> lock(mutex_);
  open_ = true;
}

void ConnectionLeases::CloseAndWait(const std::function<void()>& endWaits) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    open_ = false;
  }
  // Outside the lock: a holder returning meanwhile must not wait for it.
  if (endWaits) endWaits();
  std::unique_lock<std::mutex> lock(mutex_);
  returned_.wait(lock, [this] { return holders_ == 0; });
}

void ConnectionLeases::Return() {
  std::lock_guard<std::mutex> lock(mutex_);
  --holders_;
  returned_.notify_all();
}

}  // namespace qvwrapper
