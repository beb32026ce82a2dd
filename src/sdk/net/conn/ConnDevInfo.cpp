/*
 * Keeps one login payload in a fixed block and hands out its two ends: the leading part, and a
 * trailing block whose length the payload itself carries. Store and Reset change block and length
 * together under m_lock, and the readers take the same lock, so none sees a half-written reply.
 * The Locked helpers expect the lock to be held.
 */
#include "sdk/net/conn/ConnDevInfo.h"

#include <algorithm>
#include <cstring>

namespace qvnet {

void ConnDevInfo::Reset() {
  std::lock_guard<std::mutex> lock(m_lock);
  std::memset(m_block, 0, sizeof m_block);
  m_length = kInitialLength;
}

void ConnDevInfo::Store(const uint8_t* payload, uint32_t length) {
  length = std::min(length, kCapacity);
  std::lock_guard<std::mutex> lock(m_lock);
  // Clears what a longer earlier reply left beyond the new length.
  std::memset(m_block, 0, sizeof m_block);
  if (payload != nullptr && length != 0) std::memcpy(m_block, payload, length);
  m_length = length;
}

uint32_t ConnDevInfo::ReadLocked32(uint32_t offset) const {
  // Widened to 64 bits so that a huge offset cannot wrap round and pass the check.
  if (uint64_t(offset) + 4 > m_length) return 0;
  uint32_t v;
  std::memcpy(&v, m_block + offset, sizeof v);
  return v;
}

uint32_t ConnDevInfo::TrailingLengthLocked() const {
  if (kTrailingLengthOffset + 2 > m_length) return 0;
  uint16_t v;
  std::memcpy(&v, m_block + kTrailingLengthOffset, sizeof v);
  return v <= m_length ? v : 0;
}

uint32_t ConnDevInfo::CopyLeading(void* buffer, uint32_t length) const {
  std::lock_guard<std::mutex> lock(m_lock);
  std::memset(buffer, 0, length);
  // The trailing length never exceeds m_length, so the subtraction cannot wrap: 1232 stored with
  // 232 trailing leaves 1000.
  const uint32_t n = std::min(length, m_length - TrailingLengthLocked());
  std::memcpy(buffer, m_block, n);
  return n;
}

uint32_t ConnDevInfo::CopyTrailing(void* buffer, uint32_t length) const {
  std::lock_guard<std::mutex> lock(m_lock);
  const uint32_t n = std::min(length, m_length);
  std::memset(buffer, 0, n);
  // With 1232 stored, 200 trailing and room for 300, this copies 200 bytes from offset 1032 and
  // leaves the other 100 zero.
  const uint32_t k = std::min(n, TrailingLengthLocked());
  std::memcpy(buffer, m_block + m_length - k, k);
  return k;
}

uint32_t ConnDevInfo::SessionValue() const {
  std::lock_guard<std::mutex> lock(m_lock);
  return ReadLocked32(kSessionValueOffset);
}

uint32_t ConnDevInfo::StoredLength() const {
  std::lock_guard<std::mutex> lock(m_lock);
  return m_length;
}

uint32_t ConnDevInfo::TrailingLength() const {
  std::lock_guard<std::mutex> lock(m_lock);
  return TrailingLengthLocked();
}

std::vector<uint8_t> ConnDevInfo::Snapshot() const {
  std::lock_guard<std::mutex> lock(m_lock);
  return std::vector<uint8_t>(m_block, m_block + m_length);
}

}  // namespace qvnet
