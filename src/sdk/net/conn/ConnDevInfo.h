// The device information of a connection: the payload of its last
// successful login reply, kept across reconnections and read by the wrapper
// and by every session (which needs the session value in it).
#pragma once

#include <cstdint>
#include <mutex>
#include <vector>

namespace qvnet {

class ConnDevInfo {
 public:
  static constexpr uint32_t kCapacity = 3280;        // longest accepted login reply
  static constexpr uint32_t kInitialLength = 1232;   // stored length before the first login
  static constexpr uint32_t kMarkerOffset = 6;
  static constexpr uint16_t kMarker = 0x5156;
  static constexpr uint32_t kSessionValueOffset = 160;
  static constexpr uint32_t kTrailingLengthOffset = 182;

  ConnDevInfo() { Reset(); }

  // Zeroes the block; the stored length becomes 1232.
  void Reset();
  // Replaces the block with a login reply's payload (at most kCapacity bytes;
  // the caller has checked that). Bytes after it are zero.
  void Store(const uint8_t* payload, uint32_t length);

  // The leading part: zeroes `length` bytes of buffer and copies what fits
  // of the block without its trailing block. Returns the bytes copied.
  uint32_t CopyLeading(void* buffer, uint32_t length) const;
  // The trailing block: zeroes min(length, stored length) bytes and copies
  // into them the last bytes of the block, at most the trailing length.
  uint32_t CopyTrailing(void* buffer, uint32_t length) const;

  uint32_t SessionValue() const;
  uint32_t StoredLength() const;
  // The trailing block's length as the device gave it, or 0 when the value
  // does not fit inside the stored block (it is never trusted beyond it).
  uint32_t TrailingLength() const;
  std::vector<uint8_t> Snapshot() const;

 private:
  uint32_t TrailingLengthLocked() const;
  uint32_t ReadLocked32(uint32_t offset) const;

  mutable std::mutex m_lock;
  uint8_t m_block[kCapacity];
  uint32_t m_length = kInitialLength;
};

}  // namespace qvnet
