// Reads the packs of a stream socket through a buffer of its own: one
// receive call takes whatever has arrived, often a whole frame or more,
// where reading a pack at a time costs two or three calls for every pack.
// Only for a socket that this reader alone reads from, from its first pack on.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "sdk/net/msg/MsgBuf.h"
#include "sdk/net/msg/SyncSocket.h"

namespace qvnet {

class StreamPackReader {
 public:
  explicit StreamPackReader(SyncSocket& socket);
  StreamPackReader(const StreamPackReader&) = delete;
  StreamPackReader& operator=(const StreamPackReader&) = delete;

  // The next pack, checked as QVSyncSocketWrapper::RecvPack checks it: 1 for
  // a pack, 0 when the socket ends, fails or times out, or the pack is not
  // valid (nothing after it is read then).
  int Next(PackBuf& pack);

  static constexpr size_t kBufferBytes = 65536;

 private:
  // At least `bytes` unread bytes in the buffer; false when the socket ends first.
  bool Fill(size_t bytes);

  SyncSocket& m_socket;
  std::unique_ptr<uint8_t[]> m_buffer;
  size_t m_begin = 0;  // first unread byte
  size_t m_end = 0;    // one past the last received byte
};

}  // namespace qvnet
