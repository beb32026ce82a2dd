// The frame queue of a stream play instance: owned frame copies (header,
// payload and 64 zero bytes so decoders may read past the end) and end
// markers, with the drop policy applied when the queue reaches its limit.
// Not thread-safe: the instance guards it with its frame mutex.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>

#include "sdk/base/QVFrameHead.h"

// One queued entry: a frame copy, or an end marker (no data).
class QVFrameBlock {
 public:
  static constexpr size_t kPadding = 64;

  QVFrameBlock() = default;  // end marker
  // Copies length bytes (header + payload) into a padded block; an empty
  // block on exhausted memory (check Valid()).
  static QVFrameBlock Copy(const void* frame, size_t length);

  bool IsEndMarker() const { return m_data == nullptr; }
  bool Valid() const { return m_data != nullptr; }
  QVFrameHead* Head() const { return reinterpret_cast<QVFrameHead*>(m_data.get()); }
  const uint8_t* Bytes() const { return m_data.get(); }
  size_t Length() const { return m_length; }

 private:
  std::unique_ptr<uint8_t[]> m_data;
  size_t m_length = 0;  // without the padding
};

class QVFrameQueue {
 public:
  size_t Size() const { return m_entries.size(); }
  bool Empty() const { return m_entries.empty(); }
  void Push(QVFrameBlock block) { m_entries.push_back(std::move(block)); }
  QVFrameBlock PopFront();
  void Clear() { m_entries.clear(); }
  const QVFrameBlock& Front() const { return m_entries.front(); }
  const std::deque<QVFrameBlock>& Entries() const { return m_entries; }
  // PlayTime of the newest queued frame; false when only end markers (or
  // nothing) are queued.
  bool NewestPlayTime(uint64_t* playTimeUs) const;

  // The drop policy, for a queue that holds `limit` entries or more: the
  // oldest entries go until limit / 2 remain, then everything up to the next
  // "I" or "V" frame; when a "V" frame ends up in front, the newest dropped
  // "I" frame is put back before it, marked decode-only, as its reference.
  // Writes one line to standard output. Returns the number of entries freed.
  size_t Trim(size_t limit, int channel);

 private:
  std::deque<QVFrameBlock> m_entries;
};
