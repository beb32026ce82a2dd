/*
 * Makes room for appended PCM by sliding unread bytes to the front when that is enough, and by
 * growing the vector otherwise.
 */
#include "sdk/play/audio/QVAudioBuffer.h"

#include <algorithm>
#include <cstring>

void QVAudioBuffer::makeSpace(size_t n) {
  // With size 2048, read 1500 and write 2000, n = 1000 fits after sliding: 48 + 1500 = 1548.
  if (WritableBytes() + m_readIndex < n) {
    m_buffer.resize(m_writeIndex + n);
  } else {
    const size_t readable = ReadableBytes();
    std::memmove(m_buffer.data(), m_buffer.data() + m_readIndex, readable);
    m_readIndex = 0;
    m_writeIndex = readable;
  }
}

void QVAudioBuffer::hasWritten(size_t n) { m_writeIndex += std::min(n, WritableBytes()); }

void QVAudioBuffer::hasRead(size_t n) { m_readIndex += std::min(n, ReadableBytes()); }

void QVAudioBuffer::Append(const uint8_t* data, size_t n) {
  ensureWritableBytes(n);
  std::memcpy(BeginWrite(), data, n);
  hasWritten(n);
}
