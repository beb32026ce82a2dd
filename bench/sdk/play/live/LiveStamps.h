// The stamps of the live-path benchmark: each video frame's arrival at the
// player (the network callback, just before QVPlayInputNetFrame) and each
// picture's presentation (the renderer's Update has returned). A picture
// names its frame by the counter the simulator draws into it (a loop of
// loopFrames pictures, counter = (FrameNo - 1) mod loopFrames), so the
// player is observed from outside, whatever it does with the frames.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

uint64_t BenchNowNs();

class LiveStamps {
 public:
  LiveStamps(size_t streams, uint32_t loopFrames);

  // Network thread of a stream.
  void OnArrival(size_t stream, uint32_t frameNo, uint64_t nowNs);
  // Render step of a stream; counter -1 when the picture could not be read.
  void OnPresented(size_t stream, int counter, uint64_t nowNs);

  // Frames arriving between these two calls are measured; their pictures
  // count whenever they are presented (until Figures is taken).
  void StartWindow();
  void EndArrivals();

  struct Figures {
    uint64_t arrived = 0;    // video frames that arrived in the window
    uint64_t presented = 0;  // of those, shown at least once
    uint64_t redrawn = 0;    // the same picture handed over again
    uint64_t unmatched = 0;  // pictures whose counter named no recent frame
    double p50Ms = 0, p99Ms = 0, maxMs = 0;  // arrival to first presentation
  };
  Figures Take();

 private:
  static constexpr uint32_t kRing = 4096;  // frames remembered per stream
  struct Slot {
    uint32_t frameNo = 0;
    bool inWindow = false;
    uint64_t arrivalNs = 0;
  };
  struct Stream {
    std::mutex mutex;
    std::vector<Slot> ring = std::vector<Slot>(kRing);
    uint32_t latest = 0;         // highest FrameNo arrived
    uint32_t lastPresented = 0;  // FrameNo of the picture presented last
    uint64_t arrived = 0;
    uint64_t presented = 0;
    uint64_t redrawn = 0;
    uint64_t unmatched = 0;
    std::vector<uint32_t> latencyUs;
  };

  const uint32_t m_loop;
  std::vector<std::unique_ptr<Stream>> m_streams;
  std::atomic<bool> m_window{false};
};
