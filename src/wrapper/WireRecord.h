// Little-endian records of the device protocol read field by field. A view
// never reads outside its bytes: a field that does not fit reads as zero (or
// its fitting part for texts). A record is a payload copied into a zeroed
// buffer of its full size, so a short payload reads zeros at its end and a
// long one is cut.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace qvwrapper {

// Little-endian fields at a place the caller has checked, read and written
// (the records a save sends back to a device).
inline uint16_t WireU16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
inline uint32_t WireU32(const uint8_t* p) { return uint32_t(WireU16(p)) | (uint32_t(WireU16(p + 2)) << 16); }
inline void WirePutU16(uint8_t* p, uint16_t v) {
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(v >> 8);
}
inline void WirePutU32(uint8_t* p, uint32_t v) {
  WirePutU16(p, static_cast<uint16_t>(v));
  WirePutU16(p + 2, static_cast<uint16_t>(v >> 16));
}

class WireView {
 public:
  WireView() = default;
  WireView(const uint8_t* data, size_t size) : m_data(data), m_size(data != nullptr ? size : 0) {}

  const uint8_t* data() const { return m_data; }
  size_t size() const { return m_size; }

  uint8_t U8(size_t offset) const { return offset < m_size ? m_data[offset] : 0; }
  int8_t S8(size_t offset) const { return static_cast<int8_t>(U8(offset)); }
  uint16_t U16(size_t offset) const { return static_cast<uint16_t>(U8(offset) | (U8(offset + 1) << 8)); }
  uint32_t U32(size_t offset) const { return uint32_t(U16(offset)) | (uint32_t(U16(offset + 2)) << 16); }
  int32_t S32(size_t offset) const { return static_cast<int32_t>(U32(offset)); }
  // `width` bits of the value from bit `first` on.
  static uint32_t Bits(uint32_t value, unsigned first, unsigned width) {
    return (value >> first) & (width >= 32 ? 0xFFFFFFFFu : ((1u << width) - 1));
  }
  bool Bit(size_t wordOffset, unsigned bit) const { return Bits(U32(wordOffset), bit, 1) != 0; }
  // The text of a NUL-padded field: up to its first NUL, never past the field.
  std::string Text(size_t offset, size_t fieldBytes) const;
  // A year (16 bits) and five bytes month, day, hour, minute, second as
  // "yyyy-mm-dd-hh-mm-ss".
  std::string AlarmTime(size_t offset) const;

 private:
  const uint8_t* m_data = nullptr;
  size_t m_size = 0;
};

class WireRecord {
 public:
  WireRecord(const void* payload, size_t length, size_t recordBytes);
  WireRecord(const WireRecord&) = delete;
  WireRecord& operator=(const WireRecord&) = delete;
  const WireView& View() const { return m_view; }

 private:
  std::vector<uint8_t> m_bytes;
  WireView m_view;
};

// A zero-filled little-endian record built field by field. A field that
// does not fit in the record is not written (the layouts are fixed, so that
// is a fault of the caller's table, never of outside input).
class WireWriter {
 public:
  explicit WireWriter(size_t recordBytes) : m_bytes(recordBytes, 0) {}

  void U8(size_t offset, uint8_t value) { Put(offset, &value, 1); }
  void U16(size_t offset, uint16_t value);
  void U32(size_t offset, uint32_t value);
  // A text zero-filled into a field of `fieldBytes`: at most that many bytes
  // of it, without a NUL when it fills the field.
  void Text(size_t offset, size_t fieldBytes, const std::string& text);
  void Bytes(size_t offset, const void* data, size_t size) { Put(offset, data, size); }

  const std::vector<uint8_t>& bytes() const { return m_bytes; }
  std::vector<uint8_t> Take() { return std::move(m_bytes); }

 private:
  void Put(size_t offset, const void* data, size_t size);
  std::vector<uint8_t> m_bytes;
};

// Copies what fits of a payload into `record` (size fixed by the caller) and
// zeroes the rest.
void CopyPayloadInto(const void* payload, size_t length, uint8_t* record, size_t recordBytes);

}  // namespace qvwrapper
