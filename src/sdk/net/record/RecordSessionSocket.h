// The session socket of a playback or a download, and the lock that lets a
// stop shut it down while the task is blocked on it. Every open gets a fresh
// socket object, so nothing of an earlier open (coding mode, first-send
// state, envelope key) carries over; the socket is created only while the
// session's stop event is clear, tested under the same lock the stop takes.
#pragma once

#include <memory>
#include <mutex>

#include "sdk/base/SysEvent.h"
#include "sdk/net/conn/ConnSessionSocket.h"
#include "sdk/net/msg/MsgBuf.h"
#include "sdk/net/msg/QVSyncSocketWrapper.h"

namespace qvnet {

class DevConnection;

class RecordSessionSocket {
 public:
  explicit RecordSessionSocket(DevConnection& connection) : m_connection(connection) {}
  ~RecordSessionSocket();

  // A fresh socket, connected to the device (SessionSocketOptions' time-outs
  // and buffer); Opened when it is.
  SessionOpenResult Connect(const SessionSocketOptions& options, CSysEvent& stop);
  // Connect, then the open message and its reply.
  SessionOpenResult Open(const SessionSocketOptions& options, CSysEvent& stop, const MsgHeadWrap& head,
                         const void* body, MsgBuf& reply);
  // From any thread: a blocked receive or send returns.
  void Kill();
  void Close();
  // The socket of the current open (valid after Connect).
  QVSyncSocketWrapper& Socket() { return *m_socket; }

 private:
  DevConnection& m_connection;
  std::mutex m_lock;
  std::unique_ptr<QVSyncSocketWrapper> m_socket;
};

}  // namespace qvnet
