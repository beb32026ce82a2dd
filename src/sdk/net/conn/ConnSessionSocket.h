// The common way a session opens its own socket to the device beside the
// connection's main socket: wait for the login, connect to the connection's
// address, and send the session's open message with the login flag, so that
// the socket runs its own SRP handshake when the main socket travels in the
// envelope. The session's socket must be owned by the connection
// (QVSyncSocketWrapper(connection)), which supplies the credentials.
#pragma once

#include <cstdint>
#include <mutex>

#include "sdk/base/SysEvent.h"
#include "sdk/net/msg/MsgBuf.h"
#include "sdk/net/msg/QVSyncSocketWrapper.h"

namespace qvnet {

class DevConnection;

struct SessionSocketOptions {
  QVTransport transport = QVTransport::Tcp;
  uint32_t sendTimeoutMs = 5000;
  uint32_t recvTimeoutMs = 15000;
  uint32_t recvBufferBytes = 0;     // 0: the system's default
  uint32_t connectTimeoutMs = 5000; // the firmware upgrade session uses 15000
};

enum class SessionOpenResult {
  Opened,         // reply matched the request with AckFlag 0
  Refused,        // reply matched with another AckFlag (in the reply buffer)
  Stopped,        // the session's stop event fired while waiting for the login
  NotLoggedIn,    // the connection is not (or no longer) logged in
  ConnectFailed,  // socket or connect failed
  ExchangeFailed, // the open exchange failed or the reply did not match
};

// Step 1: polls the connection's login every 100 ms, waiting on the
// session's stop event in between. False when the stop event fired.
bool WaitForConnectionLogin(DevConnection& connection, CSysEvent& sessionStop);

// Steps 2-5: creates the socket (under socketLock, if given, which the
// session also holds when it kills the socket), sets its options (the
// time-outs are scaled for tests), connects and checks the login again.
// With sessionStop given, the socket is created only while that event is
// clear and the connection is logged in, both tested under socketLock, so a
// stop that kills the socket under the same lock cannot be missed.
SessionOpenResult ConnectSessionSocket(DevConnection& connection, QVSyncSocketWrapper& socket,
                                       const SessionSocketOptions& options, std::mutex* socketLock,
                                       CSysEvent* sessionStop = nullptr);

// Steps 6-7: the open exchange with the login flag.
SessionOpenResult SendSessionOpen(QVSyncSocketWrapper& socket, const MsgHeadWrap& head, const void* body,
                                  MsgBuf& reply);

// All steps. The open body must already carry the connection's session value.
SessionOpenResult OpenSessionSocket(DevConnection& connection, QVSyncSocketWrapper& socket, CSysEvent& sessionStop,
                                    const SessionSocketOptions& options, std::mutex* socketLock,
                                    const MsgHeadWrap& head, const void* body, MsgBuf& reply);

}  // namespace qvnet
