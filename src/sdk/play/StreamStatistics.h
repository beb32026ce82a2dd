// The played-time clock and the measured frame and bit rates of a stream
// play instance. Lock: its own statistics mutex, taken alone or inside the
// instance's frame mutex.
#pragma once

#include <cstdint>
#include <mutex>

#include "sdk/base/QVFrameHead.h"

class CStreamStatistics {
 public:
  static constexpr int kStartFrameRate = 25;

  // The Time of the picture shown last (or of the first frame decoded).
  uint64_t CurrentTime();
  void SetCurrentTime(uint64_t time);
  void SetCurrentTimeIfUnset(uint64_t time);
  // Counts one newly shown picture into the one-second rate window.
  void Count(const QVFrameHead& head);
  int FrameRate();
  int BitRate();
  // After a stop: the clock and the window start again (the last bit rate stays).
  void Restart();
  // ClearTime: everything to 0.
  void Clear();

 private:
  std::mutex m_mutex;
  uint64_t m_currentTime = 0;
  uint64_t m_windowStart = 0;
  int m_frameRate = kStartFrameRate;
  uint64_t m_frameCount = 0;
  uint64_t m_bitRate = 0;
  uint64_t m_byteCount = 0;
};
