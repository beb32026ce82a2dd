// Leases on a device's network connection for the callers that use it
// outside a session (parameter pages, simple commands, PTZ commands,
// asynchronous JSON requests, the reset): the logout closes the leases, ends
// the holders' waits for the device and waits until every holder has
// returned its lease before the connection is stopped and freed, so no such
// caller ever uses a freed connection. Leases taken while the leases are
// closed carry no connection.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <functional>
#include <mutex>

#include "sdk/net/QVNet.h"

namespace qvwrapper {

class ConnectionLeases;

class ConnectionLease {
 public:
  ConnectionLease() = default;
  ~ConnectionLease() { Release(); }
  ConnectionLease(ConnectionLease&& other) noexcept;
  ConnectionLease& operator=(ConnectionLease&& other) noexcept;
  ConnectionLease(const ConnectionLease&) = delete;
  ConnectionLease& operator=(const ConnectionLease&) = delete;

  // Null while the device is logged out or logging out.
  QVNetConnHandle handle() const { return handle_; }

 private:
  friend class ConnectionLeases;
  ConnectionLease(ConnectionLeases* owner, QVNetConnHandle handle) : owner_(owner), handle_(handle) {}
  void Release();

  ConnectionLeases* owner_ = nullptr;
  QVNetConnHandle handle_ = nullptr;
};

class ConnectionLeases {
 public:
  // `current` reads the connection handle (null while logged out).
  explicit ConnectionLeases(std::function<QVNetConnHandle()> current) : current_(std::move(current)) {}

  ConnectionLease Acquire();
  // After a login started the connection.
  void Open();
  // Before a logout stops it: no new lease carries the connection,
  // endWaits (when given) makes the holders return soon, and this returns
  // once every lease taken before has been returned.
  void CloseAndWait(const std::function<void()>& endWaits = {});

 private:
  friend class ConnectionLease;
  void Return();

  const std::function<QVNetConnHandle()> current_;
  std::mutex mutex_;
  std::condition_variable returned_;
  bool open_ = false;
  size_t holders_ = 0;
};

}  // namespace qvwrapper
