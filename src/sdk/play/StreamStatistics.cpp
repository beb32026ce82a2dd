/*
 * Keeps the played-time clock and turns the pictures shown into frame and bit rates. Counted
 * pictures add to running sums until one lies over a second past the window start; then the sums
 * become the rates. The mutex keeps each update whole.
 */
#include "sdk/play/StreamStatistics.h"

#include <algorithm>
#include <climits>

namespace {
constexpr uint64_t kRateWindowUs = 1000000;
}  // namespace

uint64_t CStreamStatistics::CurrentTime() {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_currentTime;
}

void CStreamStatistics::SetCurrentTime(uint64_t time) {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_currentTime = time;
}

void CStreamStatistics::SetCurrentTimeIfUnset(uint64_t time) {
  std::lock_guard<std::mutex> lock(m_mutex);
  if (m_currentTime == 0) m_currentTime = time;
}

void CStreamStatistics::Count(const QVFrameHead& head) {
  std::lock_guard<std::mutex> lock(m_mutex);
  // A zero clock means unset: no picture is counted until one of the setters has given it a Time.
  if (m_currentTime == 0) return;
  const uint64_t time = head.Time;
  m_currentTime = time;
  ++m_frameCount;
  m_byteCount += head.FrameSize;
  if (time > m_windowStart + kRateWindowUs) {
    m_frameRate = static_cast<int>(m_frameCount);
    // The frame rate is the plain count, the bit rate uses the real span: 26 pictures of 20000
    // bytes over 1040000 us give 26 and 4000000 bit/s.
    m_bitRate = m_byteCount * 8 * kRateWindowUs / (time - m_windowStart);
    m_frameCount = 0;
    m_byteCount = 0;
    m_windowStart = time;
  }
}

int CStreamStatistics::FrameRate() {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_frameRate;
}

int CStreamStatistics::BitRate() {
  std::lock_guard<std::mutex> lock(m_mutex);
  return static_cast<int>(std::min<uint64_t>(m_bitRate, INT_MAX));
}

void CStreamStatistics::Restart() {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_windowStart = 0;
  m_frameRate = kStartFrameRate;
  m_frameCount = 0;
  m_byteCount = 0;
  m_currentTime = 0;
}

void CStreamStatistics::Clear() {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_currentTime = 0;
  m_windowStart = 0;
  m_frameRate = 0;
  m_frameCount = 0;
  m_bitRate = 0;
  m_byteCount = 0;
}
