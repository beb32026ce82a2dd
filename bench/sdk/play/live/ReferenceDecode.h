// The reference of the live-path benchmark: the video frames the player was
// handed during the measurement, decoded again with libavcodec alone (one
// thread per decoder, nothing else), in the same run.
#pragma once

#include <cstddef>
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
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
  // Decodes every stream's frames in turn on the calling thread.
  Result Decode() const;

 private:
  struct Payload {
    std::vector<uint8_t> bytes;  // payload, then zero padding
    size_t size = 0;
  };
  struct Stream {
    mutable std::mutex mutex;
    bool started = false;
    std::vector<Payload> frames;
    int codec = 0;                              // EncodeType of the first key frame
  };
  std::vector<std::unique_ptr<Stream>> m_streams;
  std::atomic<bool> m_on{false};
};
