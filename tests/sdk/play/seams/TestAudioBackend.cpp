/*
 * An audio device in memory: played chunks are stored per output with their gain, and capture is
 * served from bytes a test feeds in. Opening an output adds a record and returns a sink that knows
 * its index; each write stores the chunk and then waits as long as the pacer asks. Inputs block
 * until enough capture bytes are queued or they are interrupted. The backend's mutex guards the
 * records, the capture queue and the input's interrupt flag, and one condition variable announces
 * changes to readers and waiting tests.
 */
#include "sdk/play/seams/TestAudioBackend.h"

#include <algorithm>

#include "sdk/play/audio/AudioPacer.h"

// Holds the backend by shared pointer, so the backend outlives its sinks. Its index stays valid
// because output records are only ever appended; closing one just clears its open flag.
class TestOutputSink : public AudioOutputSink {
 public:
  TestOutputSink(std::shared_ptr<TestAudioBackend> backend, size_t index, const AudioFormat& format, double speed)
      : m_backend(std::move(backend)), m_index(index), m_pacer(format.BytesPerSecond(), speed) {}
  ~TestOutputSink() override { m_backend->Closed(m_index); }

  int Write(const uint8_t* pcm, size_t bytes, float gain) override {
    if (m_pacer.Interrupted()) return -1;
    // Recorded before pacing, so a test sees the chunk as its playing time begins. A write that
    // starts after an interrupt returns -1 and records nothing.
    m_backend->Record(m_index, pcm, bytes, gain);
    m_pacer.Pace(bytes);
    return 0;
  }
  void Interrupt() override { m_pacer.Interrupt(); }

 private:
  std::shared_ptr<TestAudioBackend> m_backend;
  size_t m_index;
  AudioPacer m_pacer;
};

class TestInputSource : public AudioInputSource {
 public:
  explicit TestInputSource(std::shared_ptr<TestAudioBackend> backend) : m_backend(std::move(backend)) {}

  int Read(uint8_t* pcm, size_t bytes) override {
    std::unique_lock<std::mutex> lock(m_backend->m_mutex);
    return m_backend->TakeCapture(pcm, bytes, &m_interrupted, lock) ? 0 : -1;
  }
  void Interrupt() override {
    {
      std::lock_guard<std::mutex> lock(m_backend->m_mutex);
      // Set under the mutex the reader waits with; otherwise the notification could fall between
      // its check and its sleep, and be lost.
      m_interrupted = true;
    }
    m_backend->m_changed.notify_all();
  }

 private:
  std::shared_ptr<TestAudioBackend> m_backend;
  bool m_interrupted = false;  // guarded by the backend's mutex
};

std::unique_ptr<AudioOutputSink> TestAudioBackend::OpenOutput(const AudioFormat& format) {
  std::lock_guard<std::mutex> lock(m_mutex);
  if (m_failOutput || !format.IsPlayable()) return nullptr;
  m_outputs.push_back(Output{format, {}, true});
  m_changed.notify_all();
  // shared_from_this requires the backend itself to be owned by a shared_ptr.
  return std::make_unique<TestOutputSink>(shared_from_this(), m_outputs.size() - 1, format, m_speed);
}

std::unique_ptr<AudioInputSource> TestAudioBackend::OpenInput(const AudioFormat& format) {
  std::lock_guard<std::mutex> lock(m_mutex);
  if (m_failInput || !format.IsPlayable()) return nullptr;
  ++m_inputOpenCount;
  m_lastInputFormat = format;
  m_changed.notify_all();
  return std::make_unique<TestInputSource>(shared_from_this());
}

void TestAudioBackend::SetFailOutputOpen(bool fail) {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_failOutput = fail;
}

void TestAudioBackend::SetFailInputOpen(bool fail) {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_failInput = fail;
}

void TestAudioBackend::FeedCapture(const void* pcm, size_t bytes) {
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    const uint8_t* p = static_cast<const uint8_t*>(pcm);
    m_capture.insert(m_capture.end(), p, p + bytes);
  }
  m_changed.notify_all();
}

size_t TestAudioBackend::PendingCaptureBytes() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_capture.size();
}

// The caller must hold m_mutex through `lock`. Delivers the full request or nothing: with 100
// bytes queued, a read of 160 keeps waiting and takes none of them.
bool TestAudioBackend::TakeCapture(uint8_t* pcm, size_t bytes, const bool* interrupted,
                                   std::unique_lock<std::mutex>& lock) {
  m_changed.wait(lock, [&] { return *interrupted || m_capture.size() >= bytes; });
  // An interrupt wins even when enough bytes are queued; they stay for another input.
  if (*interrupted) return false;
  std::copy_n(m_capture.begin(), bytes, pcm);
  m_capture.erase(m_capture.begin(), m_capture.begin() + static_cast<std::ptrdiff_t>(bytes));
  m_changed.notify_all();
  return true;
}

size_t TestAudioBackend::OutputCount() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_outputs.size();
}

TestAudioBackend::Output TestAudioBackend::OutputAt(size_t index) const {
  std::lock_guard<std::mutex> lock(m_mutex);
  // An unknown index yields a default Output, whose open flag is true, so check OutputCount first.
  return index < m_outputs.size() ? m_outputs[index] : Output{};
}

size_t TestAudioBackend::InputOpenCount() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_inputOpenCount;
}

AudioFormat TestAudioBackend::LastInputFormat() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_lastInputFormat;
}

bool TestAudioBackend::WaitUntil(const std::function<bool()>& done, int timeoutMs) const {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  std::unique_lock<std::mutex> lock(m_mutex);
  for (;;) {
    // `done` runs unlocked because it usually calls getters that take this same mutex, which is
    // not recursive.
    lock.unlock();
    if (done()) return true;
    lock.lock();
    // Re-check at least every 10 ms: `done` may look at state outside the backend.
    const auto wakeAt = std::min(deadline, std::chrono::steady_clock::now() + std::chrono::milliseconds(10));
    if (m_changed.wait_until(lock, wakeAt) == std::cv_status::timeout &&
        std::chrono::steady_clock::now() >= deadline) {
      lock.unlock();
      // One last check, so a condition met just as time ran out still counts.
      return done();
    }
  }
}

std::vector<uint8_t> TestAudioBackend::PlayedSound(size_t index) const {
  std::lock_guard<std::mutex> lock(m_mutex);
  std::vector<uint8_t> out;
  if (index >= m_outputs.size()) return out;
  for (const Chunk& c : m_outputs[index].chunks) {
    // Silence is judged per chunk: zero bytes inside a chunk with any other value are kept.
    if (std::all_of(c.pcm.begin(), c.pcm.end(), [](uint8_t b) { return b == 0; })) continue;
    out.insert(out.end(), c.pcm.begin(), c.pcm.end());
  }
  return out;
}

size_t TestAudioBackend::PlayedSoundBytes(size_t index) const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return index < m_outputs.size() ? m_outputs[index].soundBytes : 0;
}

void TestAudioBackend::Record(size_t index, const uint8_t* pcm, size_t bytes, float gain) {
  const bool silent = std::all_of(pcm, pcm + bytes, [](uint8_t b) { return b == 0; });
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_outputs[index].chunks.push_back(Chunk{std::vector<uint8_t>(pcm, pcm + bytes), gain});
    // Uses the same per-chunk test as PlayedSound, so both sizes agree: a 320-byte chunk with one
    // nonzero byte adds all 320.
    if (!silent) m_outputs[index].soundBytes += bytes;
  }
  m_changed.notify_all();
}

void TestAudioBackend::Closed(size_t index) {
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_outputs[index].open = false;
  }
  m_changed.notify_all();
}
