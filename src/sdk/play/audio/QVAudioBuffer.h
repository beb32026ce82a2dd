// Growable PCM byte buffer with a read and a write index.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// Unread bytes lie between m_readIndex and m_writeIndex, and free space runs from there to the
// vector's end; the clamps in hasWritten and hasRead keep the indexes in that order.
class QVAudioBuffer {
 public:
  static constexpr size_t kInitialSize = 2048;

  QVAudioBuffer() : m_buffer(kInitialSize, 0) {}

  size_t ReadableBytes() const { return m_writeIndex - m_readIndex; }
  size_t WritableBytes() const { return m_buffer.size() - m_writeIndex; }
  const uint8_t* Peek() const { return m_buffer.data() + m_readIndex; }
  uint8_t* BeginWrite() { return m_buffer.data() + m_writeIndex; }

  // May move the data or reallocate, so call Peek and BeginWrite again afterwards.
  void ensureWritableBytes(size_t n) {
    if (WritableBytes() < n) makeSpace(n);
  }
  void hasWritten(size_t n);  // n <= WritableBytes()
  void hasRead(size_t n);     // n <= ReadableBytes()
  void Append(const uint8_t* data, size_t n);
  // Keeps the storage, so capacity gained earlier remains.
  void Clear() { m_readIndex = m_writeIndex = 0; }
  size_t Capacity() const { return m_buffer.size(); }

 private:
  void makeSpace(size_t n);

  std::vector<uint8_t> m_buffer;
  size_t m_readIndex = 0;
  size_t m_writeIndex = 0;
};
