// Sample durations of one track. A sample lasts until the next frame of its
// track; ticks are taken from the time since a base with rounding to the
// nearest tick, so the remainders never add up (33,333 µs steps at 90 kHz
// give 3000, 3000, 2999, ... and stay on the frames' clock). A frame whose
// time does not move forward gets the previous duration and becomes the new
// base.
#pragma once

#include <cstdint>

namespace qvmp4 {

class SampleClock {
 public:
  // Duration of the previous sample now that the next one is at timeUs; -1
  // for the first sample of the track.
  int64_t Advance(uint64_t timeUs, uint32_t timescale, int64_t fallbackTicks);
  // Duration of the last sample: the one before it, or the fallback.
  int64_t LastDuration(int64_t fallbackTicks) const { return m_lastDuration > 0 ? m_lastDuration : fallbackTicks; }
  void Reset() { *this = SampleClock(); }

 private:
  bool m_started = false;
  uint64_t m_baseTime = 0;
  int64_t m_baseTicks = 0;
  int64_t m_lastTicks = 0;
  uint64_t m_lastTime = 0;
  int64_t m_lastDuration = 0;
};

}  // namespace qvmp4
