/*
 * Resolves a host to address text and guards a socket's descriptor against a Kill from another
 * thread. Open and OpenAndConnect do the lookup first and take m_lifecycle only to create the
 * socket; Kill and Close take the same lock. The connect runs without it, otherwise a Kill would
 * have to wait for the very call it is meant to end.
 */
#include "sdk/net/conn/ConnSocket.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <sys/socket.h>

#include <cstdio>
#include <cstring>

namespace qvnet {

// Uses only the first address the resolver returns. On failure `numeric` keeps its old content.
bool ResolveNumericHost(const std::string& host, uint16_t port, QVTransport transport, std::string& numeric) {
  if (host.empty()) return false;
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = transport == QVTransport::Tcp ? SOCK_STREAM : SOCK_DGRAM;
  // The longest port, 65535, needs five digits and the terminator, six of the eight bytes.
  char service[8];
  std::snprintf(service, sizeof service, "%u", static_cast<unsigned>(port));
  addrinfo* list = nullptr;
  if (getaddrinfo(host.c_str(), service, &hints, &list) != 0 || list == nullptr) return false;
  char text[INET6_ADDRSTRLEN] = {};
  bool ok = false;
  if (list->ai_family == AF_INET) {
    ok = inet_ntop(AF_INET, &reinterpret_cast<sockaddr_in*>(list->ai_addr)->sin_addr, text, sizeof text) != nullptr;
  } else if (list->ai_family == AF_INET6) {
    ok = inet_ntop(AF_INET6, &reinterpret_cast<sockaddr_in6*>(list->ai_addr)->sin6_addr, text, sizeof text) !=
         nullptr;
  }
  freeaddrinfo(list);
  if (ok) numeric = text;
  return ok;
}

bool ConnSocket::Open(const std::string& host, uint16_t port, QVTransport transport, const std::atomic<bool>& stop) {
  std::string numeric;
  if (!ResolveNumericHost(host, port, transport, numeric)) return false;
  std::lock_guard<std::mutex> lock(m_lifecycle);
  // Tested under the lock: a stopper that sets the flag and then calls Kill is either seen here,
  // or its Kill comes after the socket exists.
  if (stop.load()) return false;
  return m_sock.Socket(numeric.c_str(), port, transport);
}

bool ConnSocket::OpenAndConnect(const std::string& host, uint16_t port, uint32_t sendTimeoutMs,
                                uint32_t recvTimeoutMs, uint32_t connectTimeoutMs, const std::atomic<bool>& stop) {
  if (!Open(host, port, QVTransport::Tcp, stop)) return false;
  m_sock.SetSendTimeoutMs(sendTimeoutMs);
  m_sock.SetRecvTimeoutMs(recvTimeoutMs);
  return m_sock.Connect(connectTimeoutMs);
}

void ConnSocket::Kill() {
  std::lock_guard<std::mutex> lock(m_lifecycle);
  m_sock.Kill();
}

void ConnSocket::Close() {
  std::lock_guard<std::mutex> lock(m_lifecycle);
  m_sock.Close();
}

}  // namespace qvnet
