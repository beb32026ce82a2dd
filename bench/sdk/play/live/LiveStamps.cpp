/*
 * Matches presented pictures to arrived frames and measures the time between. OnArrival files each
 * frame in its stream's ring; OnPresented turns a picture's counter back into a frame number and
 * looks it up there. Each stream has its own mutex, and Take merges the streams into one set of
 * figures.
 */
#include "LiveStamps.h"

#include <time.h>

#include <algorithm>

uint64_t BenchNowNs() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return uint64_t(ts.tv_sec) * 1000000000u + uint64_t(ts.tv_nsec);
}

LiveStamps::LiveStamps(size_t streams, uint32_t loopFrames) : m_loop(loopFrames) {
  for (size_t i = 0; i < streams; ++i) m_streams.push_back(std::make_unique<Stream>());
}

void LiveStamps::OnArrival(size_t stream, uint32_t frameNo, uint64_t nowNs) {
  Stream& s = *m_streams.at(stream);
  const bool inWindow = m_window.load(std::memory_order_relaxed);
  std::lock_guard<std::mutex> lock(s.mutex);
  Slot& slot = s.ring[frameNo % kRing];
  slot.frameNo = frameNo;
  slot.arrivalNs = nowNs;
  // Stored with the frame, so a picture shown after EndArrivals still counts if its frame arrived
  // in time.
  slot.inWindow = inWindow;
  if (frameNo > s.latest) s.latest = frameNo;
  if (inWindow) ++s.arrived;
}

void LiveStamps::OnPresented(size_t stream, int counter, uint64_t nowNs) {
  Stream& s = *m_streams.at(stream);
  std::lock_guard<std::mutex> lock(s.mutex);
  if (counter < 0 || static_cast<uint32_t>(counter) >= m_loop || s.latest == 0) {
    ++s.unmatched;
    return;
  }
  // The newest frame that arrived with this counter.
  const uint32_t back = (s.latest - 1 + m_loop - static_cast<uint32_t>(counter) % m_loop) % m_loop;
  // Frame numbers start at 1, so this counter has not arrived yet.
  if (back >= s.latest) {
    ++s.unmatched;
    return;
  }
  // With a loop of 50, latest 120 and counter 15, back is 154 % 50 = 4, giving frame 116; (116 -
  // 1) % 50 is 15 again.
  const uint32_t frameNo = s.latest - back;
  const Slot& slot = s.ring[frameNo % kRing];
  // The slot holds another frame when this one never arrived or was overwritten.
  if (slot.frameNo != frameNo) {
    ++s.unmatched;
    return;
  }
  if (frameNo == s.lastPresented) {
    ++s.redrawn;
    return;
  }
  if (frameNo < s.lastPresented) {
    ++s.unmatched;  // older than one shown already: not a picture of this loop turn
    return;
  }
  s.lastPresented = frameNo;
  if (!slot.inWindow) return;
  ++s.presented;
  s.latencyUs.push_back(static_cast<uint32_t>(std::min<uint64_t>((nowNs - slot.arrivalNs) / 1000, UINT32_MAX)));
}

void LiveStamps::StartWindow() { m_window = true; }
void LiveStamps::EndArrivals() { m_window = false; }

LiveStamps::Figures LiveStamps::Take() {
  Figures f;
  std::vector<uint32_t> all;
  for (auto& s : m_streams) {
    std::lock_guard<std::mutex> lock(s->mutex);
    f.arrived += s->arrived;
    f.presented += s->presented;
    f.redrawn += s->redrawn;
    f.unmatched += s->unmatched;
    all.insert(all.end(), s->latencyUs.begin(), s->latencyUs.end());
  }
  if (all.empty()) return f;
  std::sort(all.begin(), all.end());
  // For 200 values, q = 0.99 picks index 198.
  const auto at = [&](double q) { return all[std::min(all.size() - 1, size_t(q * double(all.size())))] / 1000.0; };
  f.p50Ms = at(0.50);
  f.p99Ms = at(0.99);
  f.maxMs = all.back() / 1000.0;
  return f;
}
