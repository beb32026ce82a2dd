/*
 * Cuts a stream socket's bytes into packs, with m_begin and m_end marking the unread part of one
 * buffer. Next asks Fill for the header, learns the body size from it, then asks for the whole
 * pack before copying it out.
 */
#include "sdk/net/msg/StreamPackReader.h"

#include <cstring>

#include "sdk/net/msg/QVSyncSocketWrapper.h"

namespace qvnet {

static_assert(StreamPackReader::kBufferBytes >= kPackBufBytes, "a whole pack fits in the buffer");

StreamPackReader::StreamPackReader(SyncSocket& socket)
    : m_socket(socket), m_buffer(new uint8_t[kBufferBytes]) {}

bool StreamPackReader::Fill(size_t bytes) {
  const size_t unread = m_end - m_begin;
  if (unread >= bytes) return true;
  // With m_begin at 65000 and 1000 bytes wanted, 536 places are left, fewer than 1000, so the
  // unread bytes move to the front.
  if (kBufferBytes - m_begin < bytes) {
    // The rest of a pack sits at the end of the buffer: move it to the front.
    std::memmove(m_buffer.get(), m_buffer.get() + m_begin, unread);
    m_begin = 0;
    m_end = unread;
  }
  size_t received = 0;
  if (!m_socket.RecvAtLeast(m_buffer.get() + m_end, kBufferBytes - m_end, bytes - unread, &received)) return false;
  m_end += received;
  return true;
}

int StreamPackReader::Next(PackBuf& pack) {
  std::memset(&pack.head, 0, sizeof pack.head);
  if (m_socket.Fd() < 0 || !Fill(sizeof pack.head)) return 0;
  std::memcpy(&pack.head, m_buffer.get() + m_begin, sizeof pack.head);
  if (!PackSizeIsAcceptable(pack.head)) return 0;
  const size_t body = pack.head.ExtensionBytes() + size_t(pack.head.PackSize);
  // The header is still unread and counts again here. Fill may move the bytes, so the copy below
  // computes its address afterwards.
  if (!Fill(sizeof pack.head + body)) return 0;
  std::memcpy(pack.data, m_buffer.get() + m_begin + sizeof pack.head, body);
  m_begin += sizeof pack.head + body;
  if (m_begin == m_end) m_begin = m_end = 0;
  return PackIsValid(pack.head) ? 1 : 0;
}

}  // namespace qvnet
