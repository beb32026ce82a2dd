// The reposition gate of a stream play instance. A frame notice without
// payload means the sender repositioned the stream; until a frame at or after
// the reference time arrives (at or before it in reverse play), frames still
// on their way from the old position are dropped. Guarded by the instance's
// frame mutex.
#pragma once

#include <cstdint>

class CStreamReposition {
 public:
  void Arm(uint64_t referenceUs) {
    m_pending = true;
    m_referenceUs = referenceUs;
  }
  // False for a frame of the old position; the first frame that passes
  // opens the gate.
  bool Admits(uint64_t timeUs, bool reverse) {
    if (!m_pending) return true;
    const bool before = reverse ? timeUs > m_referenceUs : timeUs < m_referenceUs;
    if (before) return false;
    m_pending = false;
    return true;
  }
  void Reset() {
    m_pending = false;
    m_referenceUs = 0;
  }

 private:
  bool m_pending = false;
  uint64_t m_referenceUs = 0;
};
