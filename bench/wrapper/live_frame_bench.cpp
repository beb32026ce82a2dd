// The wrapper's part of the live path: a frame the network SDK hands to the
// preview session's data callback goes to the player's input as it is. The
// benchmark feeds the same frames through the session's callback and
// straight into a player instance of the same kind, counting heap
// allocations per frame on both roads (the difference is what the wrapper
// adds) and timing both (their ratio shows the wrapper copies nothing).
// The player is not started and has no window, so it only queues the
// frames, as it does while its decoder is busy.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "sdk/base/FrameHeadUtil.h"
#include "sdk/base/QVFrameHead.h"
#include "sdk/play/QVPlay.h"
#include "wrapper/sessions/preview.h"

namespace {

std::atomic<bool> gCounting{false};
std::atomic<uint64_t> gAllocations{0};

}  // namespace

#if !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
// Every heap allocation of the process goes through these (operator new
// included), so counting them here counts them all.
extern "C" {
void* __libc_malloc(size_t);
void* __libc_calloc(size_t, size_t);
void* __libc_realloc(void*, size_t);
void* __libc_memalign(size_t, size_t);

void* malloc(size_t n) {
  if (gCounting.load(std::memory_order_relaxed)) gAllocations.fetch_add(1, std::memory_order_relaxed);
  return __libc_malloc(n);
}
void* calloc(size_t n, size_t size) {
  if (gCounting.load(std::memory_order_relaxed)) gAllocations.fetch_add(1, std::memory_order_relaxed);
  return __libc_calloc(n, size);
}
void* realloc(void* p, size_t n) {
  if (gCounting.load(std::memory_order_relaxed)) gAllocations.fetch_add(1, std::memory_order_relaxed);
  return __libc_realloc(p, n);
}
int posix_memalign(void** out, size_t alignment, size_t n) {
  if (gCounting.load(std::memory_order_relaxed)) gAllocations.fetch_add(1, std::memory_order_relaxed);
  *out = __libc_memalign(alignment, n);
  return *out != nullptr ? 0 : 12;
}
}
constexpr bool kCounted = true;
#else
constexpr bool kCounted = false;
#endif

namespace {

// A preview session armed as a start would leave it, without a device.
class ArmedPreview : public preview {
 public:
  ArmedPreview() : preview(nullptr, "BENCH", nullptr) {
    player_ = QVPlayCreatePlayInstance(QVPLAY_KIND_NET_STREAM);
    running_ = true;
  }
  void* Player() const { return player(); }
};

// One group of pictures: a 60 KB key frame and 24 frames of 8 KB.
struct Frames {
  std::vector<std::vector<uint8_t>> bytes;
  uint32_t next = 0;
  uint32_t frameNo = 0;

  Frames() {
    for (uint32_t i = 0; i < 25; ++i) {
      const uint32_t payload = i == 0 ? 60000 : 8000;
      const QVFrameHead h = QVMakeFrameHead(i == 0 ? kQVFrameI : kQVFrameP, 1, i + 1, payload, 0);
      std::vector<uint8_t> frame(kQVFrameHeadSize + payload, static_cast<uint8_t>(i));
      std::memcpy(frame.data(), &h, sizeof h);
      bytes.push_back(std::move(frame));
    }
  }
  // The next frame with the next number and time, as a stream carries it.
  const std::vector<uint8_t>& Next() {
    std::vector<uint8_t>& f = bytes[next];
    next = (next + 1) % bytes.size();
    QVFrameHead h;
    std::memcpy(&h, f.data(), sizeof h);
    h.FrameNo = ++frameNo;
    h.Time = uint64_t(frameNo) * 40000;
    std::memcpy(f.data(), &h, sizeof h);
    return f;
  }
};

enum class Road { PlayerAlone, ThroughWrapper };

void Feed(Road road, ArmedPreview& session, Frames& frames) {
  const std::vector<uint8_t>& f = frames.Next();
  if (road == Road::ThroughWrapper)
    preview::QVNetPreviewDataCallbackFun(f.data(), static_cast<uint32_t>(f.size()), &session);
  else
    QVPlayInputNetFrame(session.Player(), f.data(), static_cast<int>(f.size()));
}

// Allocations per frame over `count` frames, after the player's queue has
// filled (so that both roads run in their steady state).
double AllocationsPerFrame(Road road, uint32_t count) {
  ArmedPreview session;
  Frames frames;
  for (int i = 0; i < 2000; ++i) Feed(road, session, frames);
  gAllocations = 0;
  gCounting = true;
  for (uint32_t i = 0; i < count; ++i) Feed(road, session, frames);
  gCounting = false;
  return double(gAllocations.load()) / count;
}

// Nanoseconds per frame over `count` frames, the best of five runs.
double NanosecondsPerFrame(Road road, uint32_t count) {
  ArmedPreview session;
  Frames frames;
  for (int i = 0; i < 2000; ++i) Feed(road, session, frames);
  double best = 1e18;
  for (int run = 0; run < 5; ++run) {
    const auto start = std::chrono::steady_clock::now();
    for (uint32_t i = 0; i < count; ++i) Feed(road, session, frames);
    const std::chrono::duration<double, std::nano> took = std::chrono::steady_clock::now() - start;
    best = std::min(best, took.count() / count);
  }
  return best;
}

void BM_LiveFrame(benchmark::State& state) {
  const Road road = state.range(0) == 0 ? Road::PlayerAlone : Road::ThroughWrapper;
  ArmedPreview session;
  Frames frames;
  for (int i = 0; i < 2000; ++i) Feed(road, session, frames);
  for (auto _ : state) Feed(road, session, frames);
  state.SetItemsProcessed(state.iterations());
  state.SetLabel(road == Road::PlayerAlone ? "player input alone" : "through the preview session");
}
BENCHMARK(BM_LiveFrame)->Arg(0)->Arg(1);

}  // namespace

int main(int argc, char** argv) {
  if (kCounted) {
    constexpr uint32_t kFrames = 20000;
    const double alone = AllocationsPerFrame(Road::PlayerAlone, kFrames);
    const double wrapped = AllocationsPerFrame(Road::ThroughWrapper, kFrames);
    std::printf(
        "heap allocations per live frame: player input alone %.3f, through the preview session %.3f; "
        "the wrapper adds %.3f\n",
        alone, wrapped, wrapped - alone);
  } else {
    std::printf("heap allocations per live frame: not counted in a sanitizer build\n");
  }
  const double aloneNs = NanosecondsPerFrame(Road::PlayerAlone, 20000);
  const double wrappedNs = NanosecondsPerFrame(Road::ThroughWrapper, 20000);
  std::printf("time per live frame: player input alone %.0f ns, through the preview session %.0f ns (ratio %.2f)\n",
              aloneNs, wrappedNs, wrappedNs / aloneNs);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
