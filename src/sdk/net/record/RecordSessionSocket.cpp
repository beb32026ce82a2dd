/*
 * Keeps the session's socket behind m_lock. Connect swaps in a new wrapper and has it connected,
 * Open adds the open exchange on top, and Kill and Close do nothing while no socket exists yet.
 */
#include "sdk/net/record/RecordSessionSocket.h"

#include "sdk/net/conn/DevConnection.h"

namespace qvnet {

RecordSessionSocket::~RecordSessionSocket() {
  std::lock_guard<std::mutex> lock(m_lock);
  m_socket.reset();
}

SessionOpenResult RecordSessionSocket::Connect(const SessionSocketOptions& options, CSysEvent& stop) {
  {
    std::lock_guard<std::mutex> lock(m_lock);
    m_socket = std::make_unique<QVSyncSocketWrapper>(&m_connection);
  }
  // Called with m_lock released: the helper is handed that same mutex, and a std::mutex cannot be
  // taken twice by one thread.
  return ConnectSessionSocket(m_connection, *m_socket, options, &m_lock, &stop);
}

SessionOpenResult RecordSessionSocket::Open(const SessionSocketOptions& options, CSysEvent& stop,
                                            const MsgHeadWrap& head, const void* body, MsgBuf& reply) {
  const SessionOpenResult connected = Connect(options, stop);
  if (connected != SessionOpenResult::Opened) return connected;
  return SendSessionOpen(*m_socket, head, body, reply);
}

void RecordSessionSocket::Kill() {
  std::lock_guard<std::mutex> lock(m_lock);
  if (m_socket) m_socket->Kill();
}

void RecordSessionSocket::Close() {
  std::lock_guard<std::mutex> lock(m_lock);
  if (m_socket) m_socket->Close();
}

}  // namespace qvnet
