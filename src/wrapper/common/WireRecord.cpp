/*
 * Reads and writes fields at byte offsets of binary records, with bounds checks that turn a field
 * outside the record into an empty text or a skipped write. WireRecord first brings a payload to a
 * fixed size through CopyPayloadInto, so that its view covers the full record even when the
 * payload is short.
 */
#include "wrapper/WireRecord.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace qvwrapper {

std::string WireView::Text(size_t offset, size_t fieldBytes) const {
  // Must come before the subtraction below, which would wrap for an offset past the end.
  if (offset >= m_size) return {};
  fieldBytes = std::min(fieldBytes, m_size - offset);
  const uint8_t* begin = m_data + offset;
  const void* nul = std::memchr(begin, 0, fieldBytes);
  // A field filled to its last byte has no terminator and is taken whole.
  const size_t n = nul != nullptr ? static_cast<size_t>(static_cast<const uint8_t*>(nul) - begin) : fieldBytes;
  return std::string(reinterpret_cast<const char*>(begin), n);
}

std::string WireView::AlarmTime(size_t offset) const {
  char text[40];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d-%02d-%02d-%02d", U16(offset), U8(offset + 2), U8(offset + 3),
                U8(offset + 4), U8(offset + 5), U8(offset + 6));
  return text;
}

void WireWriter::U16(size_t offset, uint16_t value) {
  // Low byte first whatever the host's order: 0x1234 is stored as 34 12.
  const uint8_t le[2] = {static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8)};
  Put(offset, le, sizeof le);
}

void WireWriter::U32(size_t offset, uint32_t value) {
  const uint8_t le[4] = {static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8),
                         static_cast<uint8_t>(value >> 16), static_cast<uint8_t>(value >> 24)};
  Put(offset, le, sizeof le);
}

void WireWriter::Text(size_t offset, size_t fieldBytes, const std::string& text) {
  // A longer text is cut to the field, and no terminator is added; bytes behind a shorter text
  // keep their values.
  Put(offset, text.data(), std::min(text.size(), fieldBytes));
}

void WireWriter::Put(size_t offset, const void* data, size_t size) {
  // A write that does not fit is dropped whole, never cut. Testing the offset first keeps the
  // subtraction from wrapping.
  if (size == 0 || offset > m_bytes.size() || size > m_bytes.size() - offset) return;
  std::memcpy(m_bytes.data() + offset, data, size);
}

void CopyPayloadInto(const void* payload, size_t length, uint8_t* record, size_t recordBytes) {
  const size_t n = payload != nullptr ? std::min(length, recordBytes) : 0;
  if (n != 0) std::memcpy(record, payload, n);
  // Clears the tail, or the whole record when the payload is null.
  std::memset(record + n, 0, recordBytes - n);
}

// The view is set up over the buffer at its final size and the bytes are filled in afterwards, so
// the buffer must not be resized later.
WireRecord::WireRecord(const void* payload, size_t length, size_t recordBytes)
    : m_bytes(recordBytes), m_view(m_bytes.data(), m_bytes.size()) {
  CopyPayloadInto(payload, length, m_bytes.data(), recordBytes);
}

}  // namespace qvwrapper
