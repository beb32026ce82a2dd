/*
 * Brings up a session's own socket in three stages, each with its own failure results.
 * OpenSessionSocket runs them in order: the wait for the login, the connect, and the open
 * exchange, and hands back the first result that is not Opened. The lock passed in covers only the
 * making of the socket, so another thread can still take it to kill the socket during a connect or
 * an exchange.
 */
#include "sdk/net/conn/ConnSessionSocket.h"

#include <sys/socket.h>

#include <string>

#include "sdk/base/QvTimeScale.h"
#include "sdk/net/conn/ConnSocket.h"
#include "sdk/net/conn/DevConnection.h"

namespace qvnet {

namespace {
constexpr uint32_t kLoginPollMs = 100;
}  // namespace

// A connection already logged in gives true at once, without a look at the stop event. Otherwise
// the event's wait doubles as the pause between polls, so a stop cuts the pause short.
bool WaitForConnectionLogin(DevConnection& connection, CSysEvent& sessionStop) {
  while (!connection.IsLoggedIn()) {
    if (sessionStop.Wait(QvScaledMs(kLoginPollMs))) return false;
  }
  return true;
}

SessionOpenResult ConnectSessionSocket(DevConnection& connection, QVSyncSocketWrapper& socket,
                                       const SessionSocketOptions& options, std::mutex* socketLock,
                                       CSysEvent* sessionStop) {
  std::string host;
  uint16_t port = 0;
  connection.SessionAddress(host, port);
  std::string numeric;
  // Resolved before the lock is taken, so a slow name lookup cannot hold up a thread that wants to
  // kill the socket.
  if (!ResolveNumericHost(host, port, options.transport, numeric)) return SessionOpenResult::ConnectFailed;
  {
    std::unique_lock<std::mutex> lock;
    if (socketLock != nullptr) lock = std::unique_lock<std::mutex>(*socketLock);
    if (sessionStop != nullptr) {
      if (sessionStop->Wait(0)) return SessionOpenResult::Stopped;
      if (!connection.IsLoggedIn()) return SessionOpenResult::NotLoggedIn;
    }
    if (!socket.Socket(numeric.c_str(), port, options.transport)) return SessionOpenResult::ConnectFailed;
  }
  socket.SetSendTimeoutMs(QvScaledMs(options.sendTimeoutMs));
  socket.SetRecvTimeoutMs(QvScaledMs(options.recvTimeoutMs));
  // Set before the connect because TCP settles its window scale during the handshake.
  if (options.recvBufferBytes != 0) socket.SetSockOpt(SO_RCVBUF, static_cast<int>(options.recvBufferBytes));
  // A UDP socket skips the connect and goes straight to the login test. On failure this function
  // closes nothing itself; the socket stays with the caller's wrapper.
  if (options.transport == QVTransport::Tcp && !socket.Connect(QvScaledMs(options.connectTimeoutMs)))
    return SessionOpenResult::ConnectFailed;
  // The connect may have taken seconds, and the login can have ended meanwhile.
  return connection.IsLoggedIn() ? SessionOpenResult::Opened : SessionOpenResult::NotLoggedIn;
}

SessionOpenResult SendSessionOpen(QVSyncSocketWrapper& socket, const MsgHeadWrap& head, const void* body,
                                  MsgBuf& reply) {
  if (socket.SendAndRecvMsg(head, body, reply, QVLoginFlag::On) != 1) return SessionOpenResult::ExchangeFailed;
  const MsgHeadWrap& r = reply.head;
  // All three fields must match; a reply to another request counts as a failed exchange, whatever
  // its AckFlag.
  if (r.MsgType != head.MsgType || r.MsgSubType != head.MsgSubType || r.Seq != head.Seq)
    return SessionOpenResult::ExchangeFailed;
  return r.AckFlag == 0 ? SessionOpenResult::Opened : SessionOpenResult::Refused;
}

SessionOpenResult OpenSessionSocket(DevConnection& connection, QVSyncSocketWrapper& socket, CSysEvent& sessionStop,
                                    const SessionSocketOptions& options, std::mutex* socketLock,
                                    const MsgHeadWrap& head, const void* body, MsgBuf& reply) {
  if (!WaitForConnectionLogin(connection, sessionStop)) return SessionOpenResult::Stopped;
  const SessionOpenResult connected = ConnectSessionSocket(connection, socket, options, socketLock);
  if (connected != SessionOpenResult::Opened) return connected;
  return SendSessionOpen(socket, head, body, reply);
}

}  // namespace qvnet
