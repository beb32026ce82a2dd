/*
 * Computes each duration as the gap between two rounded tick positions measured from a common
 * base, and starts a new base when time gives no usable gap.
 */
#include "sdk/play/record/mp4/SampleClock.h"

namespace qvmp4 {

int64_t SampleClock::Advance(uint64_t timeUs, uint32_t timescale, int64_t fallbackTicks) {
  if (!m_started) {
    m_started = true;
    m_baseTime = timeUs;
    m_baseTicks = 0;
    m_lastTicks = 0;
    m_lastTime = timeUs;
    return -1;
  }
  int64_t duration = 0;
  if (timeUs > m_lastTime && timeUs >= m_baseTime) {
    // 128 bits hold the product for any 64-bit time; adding 500000 rounds to the nearest tick.
    const unsigned __int128 scaled = static_cast<unsigned __int128>(timeUs - m_baseTime) * timescale + 500000u;
    const unsigned __int128 ticks = scaled / 1000000u + static_cast<unsigned __int128>(m_baseTicks);
    if (ticks > static_cast<unsigned __int128>(m_lastTicks)) {
      const unsigned __int128 gap = ticks - static_cast<unsigned __int128>(m_lastTicks);
      if (gap <= 0xFFFFFFFFu) duration = static_cast<int64_t>(gap);
    }
  }
  if (duration <= 0) {
    // Time stood still, went back or jumped beyond a 32-bit delta.
    duration = m_lastDuration > 0 ? m_lastDuration : (fallbackTicks > 0 ? fallbackTicks : 1);
    // After a jump back at tick 6000 with a last duration of 3000, counting resumes from tick
    // 9000.
    m_baseTime = timeUs;
    m_baseTicks = m_lastTicks + duration;
  }
  m_lastTicks += duration;
  m_lastDuration = duration;
  m_lastTime = timeUs;
  return duration;
}

}  // namespace qvmp4
