// The reference of the live-path benchmark: the video frames the player was
// handed during the measurement, decoded again with libavcodec alone in the
// same run, one decoder per stream, all on one thread. Two orders: the order
// the frames arrived in (the decoders take turns, as a player's must: each
// turn finds its decoder's state out of the caches), and stream after stream
// (every decoder's state stays in the caches: a floor no live player meets).
// A third pass does the live job without the player: a thread per stream,
// each decoding its frames at the stream's pace, so that every decode finds
// its thread woken and its core's caches cold as a live player's does.
#pragma once

#include <pthread.h>

#include <atomic>
#include <cstddef>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

class FrameCapture {
 public:
  explicit FrameCapture(size_t streams);

  // Keeps a copy of a video frame (header and payload) while capturing; each
  // stream starts with its first key frame.
  void Add(size_t stream, const uint8_t* frame, size_t bytes);
  void Start() { m_on = true; }
  void Stop() { m_on = false; }
  uint64_t Frames() const;

  struct Result {
    uint64_t frames = 0;      // frames decoded
    uint64_t pictures = 0;    // pictures out
    double cpuSeconds = 0;    // CPU time of the decoding thread
  };
  enum class Order { kArrival, kStreamByStream };
  // Decodes the captured frames on the calling thread.
  Result Decode(Order order) const;
  // Each stream on a thread of its own, one frame every `intervalUs` (the
  // streams' starts spread over one interval); CPU time summed over the
  // threads. Takes as long as the capture lasted.
  Result DecodePacedOnThreads(uint64_t intervalUs) const;

  // Decoding alongside the player: a thread of its own decodes each frame,
  // in arrival order, soon after it was captured, so that both run under the
  // same conditions of the machine. Start it before Start().
  void StartAlongside();
  // CPU time of that thread so far (all of it, waits included).
  double AlongsideThreadCpuSeconds() const;
  // Lets the thread decode what is left, then ends it.
  Result FinishAlongside();

 private:
  struct Payload {
    const uint8_t* bytes = nullptr;  // payload, then zero padding (in a slab)
    size_t size = 0;
    uint64_t arrival = 0;            // order of arrival over all streams
  };
  // Copies live in large mapped slabs of their own, not in the heap the
  // player allocates its frames from: the capture must not fragment the
  // client's heap while it is being measured.
  class Slab {
   public:
    explicit Slab(size_t bytes);
    ~Slab();
    Slab(const Slab&) = delete;
    Slab& operator=(const Slab&) = delete;
    // Room for `bytes` (zero-filled past what is written), or null when full.
    uint8_t* Take(size_t bytes);

   private:
    uint8_t* m_base = nullptr;
    size_t m_bytes = 0;
    size_t m_used = 0;
  };
  struct Stream {
    mutable std::mutex mutex;
    bool started = false;
    std::vector<Payload> frames;
    std::vector<std::unique_ptr<Slab>> slabs;
    int codec = 0;                              // EncodeType of the first key frame
  };
  struct Arrival {
    size_t stream;
    int codec;
    const uint8_t* bytes;
    size_t size;
  };
  void DecodeAlongside();

  std::vector<std::unique_ptr<Stream>> m_streams;
  std::mutex m_arrivalMutex;
  std::condition_variable m_arrived;
  std::vector<Arrival> m_arrivalLog;  // every captured frame, in arrival order
  bool m_alongsideEnds = false;
  std::thread m_alongside;
  pthread_t m_alongsideHandle{};
  Result m_alongsideResult;
  std::atomic<bool> m_on{false};
  std::atomic<uint64_t> m_arrivals{0};
};
