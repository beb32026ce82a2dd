// A socket that one task opens, uses and closes while other threads may
// Kill it to end a blocked call. The descriptor's creation, Kill and Close
// are serialised, so a Kill never reaches a descriptor number that has
// meanwhile been closed and handed to another socket of the process.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>

#include "sdk/net/msg/QVSyncSocketWrapper.h"

namespace qvnet {

// Resolves host (IP text or name) to numeric address text, outside any lock:
// name resolution may block, and nothing can cut it short.
bool ResolveNumericHost(const std::string& host, uint16_t port, QVTransport transport, std::string& numeric);

class ConnSocket {
 public:
  explicit ConnSocket(QVSocketOwner* owner = nullptr) : m_sock(owner) {}
  ConnSocket(const ConnSocket&) = delete;
  ConnSocket& operator=(const ConnSocket&) = delete;

  QVSyncSocketWrapper& Sock() { return m_sock; }
  const QVSyncSocketWrapper& Sock() const { return m_sock; }

  // Resolves, then creates the socket unless `stop` is set. Fails when the
  // host cannot be resolved or the socket cannot be made.
  bool Open(const std::string& host, uint16_t port, QVTransport transport, const std::atomic<bool>& stop);
  // Open with the usual options, then a connect within connectTimeoutMs.
  bool OpenAndConnect(const std::string& host, uint16_t port, uint32_t sendTimeoutMs, uint32_t recvTimeoutMs,
                      uint32_t connectTimeoutMs, const std::atomic<bool>& stop);
  // From any thread: a blocked receive, send, connect or poll returns.
  void Kill();
  void Close();

 private:
  std::mutex m_lifecycle;
  QVSyncSocketWrapper m_sock;
};

}  // namespace qvnet
