// Player benchmarks. Each decode figure is a ratio against ffmpeg measured in
// the same run on the same elementary stream:
//   ffmpeg -threads 1 -benchmark -i concat:<stream>|<stream>|... -f null -
// (its "rtime", which leaves out process start-up).
//
//   BM_DecodePath     frames through the decode wrapper the stream pipeline
//                     uses (one thread, pictures lent, picture records made)
//   BM_StreamPipeline frames from QVPlayInputNetFrame to the renderer of a
//                     real-time instance (pool tasks, queues, render step)
//   BM_Live1080pMemory resident memory added by one live 1080p instance fed
//                     at 25 frame/s with the cushion the wrapper uses (frame
//                     queue, decoder, pictures; the renderer records only)
//   BM_StopUnderAFullQueue the time QVPlayStopPlay takes on a 1080p instance
//                     whose queue overflows (the stop tests bound it only as
//                     a hang)
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <ctime>
#include <condition_variable>
#include <cstdio>
#include <fstream>
#include <map>
#include <mutex>
#include <string>
#include <thread>

#include "fixtures/FixtureCatalog.h"
#include "fixtures/FixtureGenerator.h"
#include "fixtures/MediaFixtures.h"
#include "sdk/play/NetStreamPlay.h"
#include "sdk/play/Picture.h"
#include "sdk/play/QVPlay.h"
#include "sdk/play/seams/RecordingRender.h"
#include "sdk/play/RenderFactory.h"
#include "sdk/play/decoder/FFmpegDecoder.h"
#include "sdk/play/decoder/VideoDecodeWrapper.h"
#include "support/ChildProcess.h"

namespace {

constexpr int kLoops = 4;  // each stream is decoded this many times per measurement

bool FixturesReady() {
  static const bool ready = [] {
    std::string dir = qvtest::fixturePath("");
    if (!dir.empty() && dir.back() == '/') dir.pop_back();
    return qvtest::generateFixtures(dir, qvtest::GenerateMode::IfStale) == 0;
  }();
  return ready;
}

struct Stream {
  std::vector<std::vector<uint8_t>> blocks;  // header + payload + 64 zero bytes
  std::string path;
};

const Stream& LoadStream(const std::string& name) {
  static std::map<std::string, Stream> cache;
  auto it = cache.find(name);
  if (it != cache.end()) return it->second;
  Stream s;
  for (const auto& f : qvtest::loadFrameFile(qvtest::fixturePath(name + ".qvframes"))) {
    std::vector<uint8_t> b = f.bytes();
    b.resize(b.size() + 64, 0);
    s.blocks.push_back(std::move(b));
  }
  const qvtest::VideoFixture* fixture = qvtest::findVideoFixture(name);
  if (fixture != nullptr) s.path = qvtest::fixturePath(name + qvtest::streamExtension(fixture->codec));
  return cache.emplace(name, std::move(s)).first->second;
}

// Runs a program (no shell) and returns what it wrote to standard error;
// false when it could not run or failed.
bool RunCapturingStderr(const std::vector<std::string>& args, std::string* err) {
  qvtest::ChildIo io;
  io.out = qvtest::ChildOutput::Discard;
  io.err = qvtest::ChildOutput::Capture;
  return qvtest::runProcess(args, io, nullptr, err) == 0;
}

// One ffmpeg run over the stream kLoops times (concat protocol): the wall and
// CPU seconds of its decoding loop, from "bench: utime=.. stime=.. rtime=..".
struct FfmpegRun {
  bool ok = false;
  double wallSeconds = 0;
  double cpuSeconds = 0;
};

FfmpegRun RunFfmpeg(const std::string& path) {
  std::string input = "concat:" + path;
  for (int loop = 1; loop < kLoops; ++loop) input += "|" + path;
  std::string err;
  FfmpegRun run;
  if (!RunCapturingStderr({"ffmpeg", "-hide_banner", "-nostdin", "-nostats", "-benchmark", "-threads", "1",
                           "-i", input, "-f", "null", "-"},
                          &err)) {
    return run;
  }
  const size_t u = err.find("utime="), st = err.find("stime="), r = err.find("rtime=");
  if (u == std::string::npos || st == std::string::npos || r == std::string::npos) return run;
  run.cpuSeconds = std::stod(err.substr(u + 6)) + std::stod(err.substr(st + 6));
  run.wallSeconds = std::stod(err.substr(r + 6));
  run.ok = run.wallSeconds > 0 && run.cpuSeconds > 0;
  return run;
}

double ThreadCpuSeconds() {
  timespec ts{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) / 1e9;
}

// Fastest of our runs against the fastest of ffmpeg's, the runs interleaved
// so that a changing machine load hits both alike. ratio: by wall time;
// cpu_ratio: by CPU time (ffmpeg's user + system time, our decoding thread's).
struct RateTally {
  double bestWallFps = 0;
  double bestCpuFps = 0;
  double ffmpegWallFps = 0;
  double ffmpegCpuFps = 0;

  void Ours(double frames, double wall, double cpu) {
    if (wall > 0) bestWallFps = std::max(bestWallFps, frames / wall);
    if (cpu > 0) bestCpuFps = std::max(bestCpuFps, frames / cpu);
  }
  void Ffmpeg(double frames, const FfmpegRun& run) {
    if (!run.ok) return;
    ffmpegWallFps = std::max(ffmpegWallFps, frames / run.wallSeconds);
    ffmpegCpuFps = std::max(ffmpegCpuFps, frames / run.cpuSeconds);
  }
  void Report(benchmark::State& state, bool withCpu) const {
    state.counters["fps"] = bestWallFps;
    state.counters["ffmpeg_fps"] = ffmpegWallFps;
    state.counters["ratio"] = ffmpegWallFps > 0 ? bestWallFps / ffmpegWallFps : 0;
    if (withCpu) state.counters["cpu_ratio"] = ffmpegCpuFps > 0 ? bestCpuFps / ffmpegCpuFps : 0;
  }
};

void BM_DecodePath(benchmark::State& state, const std::string& name) {
  if (!FixturesReady()) {
    state.SkipWithError("media fixtures could not be generated");
    return;
  }
  CFFmpegDecoder::LoadDll(nullptr);
  const Stream& stream = LoadStream(name);
  if (stream.blocks.empty()) {
    state.SkipWithError("fixture missing");
    return;
  }
  const double frames = static_cast<double>(stream.blocks.size() * kLoops);
  RateTally tally;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    const double cpuStart = ThreadCpuSeconds();
    size_t pictures = 0;
    CVideoDecodeWrapper wrapper(QVPictureOwnership::kLent);
    QVDecFrame decoded{};
    for (int loop = 0; loop < kLoops; ++loop) {
      for (const auto& block : stream.blocks) {
        const auto* head = reinterpret_cast<const QVFrameHead*>(block.data());
        if (wrapper.DecodeVideoFrame(head, &decoded, true) == kQvDecodeOk) {
          QVPicturePtr picture = QvMakePicture(wrapper.PictureHead(), decoded);
          benchmark::DoNotOptimize(picture.get());
          ++pictures;
        }
      }
    }
    while (wrapper.Drain(&decoded) == kQvDecodeOk) {
      CBaseDecoder::ReleasePicture(&decoded);
      ++pictures;
    }
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const double cpu = ThreadCpuSeconds() - cpuStart;
    if (static_cast<double>(pictures) != frames) {
      state.SkipWithError("not every frame gave a picture");
      return;
    }
    state.PauseTiming();
    tally.Ours(frames, wall, cpu);
    tally.Ffmpeg(frames, RunFfmpeg(stream.path));
    state.ResumeTiming();
  }
  tally.Report(state, true);
  state.SetItemsProcessed(static_cast<int64_t>(frames) * state.iterations());
}

// Renderer factory of the pipeline benchmark: counts pictures.
struct PipelineSink {
  std::shared_ptr<CRenderLog> log = std::make_shared<CRenderLog>(false, 1);
  static std::unique_ptr<CBaseRender> Make(void* view, int, bool fishEye, void* context) {
    return std::make_unique<CRecordingRender>(view, fishEye, static_cast<PipelineSink*>(context)->log);
  }
};

struct QueueLow {
  std::mutex mutex;
  std::condition_variable cond;
  uint64_t count = 0;
  static void OnMessage(unsigned code, void* user) {
    auto* self = static_cast<QueueLow*>(user);
    if (code != QVPLAY_MSG_QUEUE_LOW) return;
    {
      std::lock_guard<std::mutex> lock(self->mutex);
      ++self->count;
    }
    self->cond.notify_all();
  }
};

void BM_StreamPipeline(benchmark::State& state, const std::string& name) {
  if (!FixturesReady()) {
    state.SkipWithError("media fixtures could not be generated");
    return;
  }
  QVPlayInitPlayLib(4, 0, nullptr);
  const Stream& stream = LoadStream(name);
  PipelineSink sink;
  QvSetRenderFactory(&PipelineSink::Make, &sink);
  const double frames = static_cast<double>(stream.blocks.size() * kLoops);
  RateTally tally;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    QueueLow low;
    void* h = QVPlayCreatePlayInstance(QVPLAY_KIND_NET_STREAM);
    QVPlaySetCallbackMessageEx(h, &QueueLow::OnMessage, &low);
    QVPlaySetPlayWnd(h, reinterpret_cast<void*>(0x1));
    QVPlaySetNetPlayBufNum(h, 1000);  // no trimming: every frame is decoded
    const uint64_t before = sink.log->PictureCount();
    QVPlayStartPlay(h);
    uint32_t no = 0;
    for (int loop = 0; loop < kLoops; ++loop) {
      for (const auto& block : stream.blocks) {
        std::vector<uint8_t> copy(block.begin(), block.end() - 64);
        reinterpret_cast<QVFrameHead*>(copy.data())->FrameNo = ++no;
        uint64_t lows;
        {
          std::lock_guard<std::mutex> lock(low.mutex);
          lows = low.count;
        }
        if (QVPlayInputNetFrame(h, copy.data(), static_cast<int>(copy.size())) == -1) {
          std::unique_lock<std::mutex> lock(low.mutex);
          low.cond.wait(lock, [&] { return low.count > lows; });
        }
      }
    }
    QVPlayInputNetFrame(h, nullptr, 0);
    sink.log->WaitForPictures(before + static_cast<uint64_t>(frames), 60000);
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const uint64_t shown = sink.log->PictureCount() - before;
    QVPlayStopPlay(h);
    QVPlayDestroyPlayInstance(h);
    if (static_cast<double>(shown) != frames) {
      state.SkipWithError("not every frame was shown");
      break;
    }
    state.PauseTiming();
    tally.Ours(frames, wall, 0);
    tally.Ffmpeg(frames, RunFfmpeg(stream.path));
    state.ResumeTiming();
  }
  QvSetRenderFactory(nullptr, nullptr);
  tally.Report(state, false);
}

// QVPlayStopPlay of a 1080p stream instance while frames pour in far faster
// than they decode (its queue full and trimming): what the stop tests bound
// only as a hang. Each round its own instance; the stop's wall time.
void BM_StopUnderAFullQueue(benchmark::State& state) {
  if (!FixturesReady()) {
    state.SkipWithError("media fixtures could not be generated");
    return;
  }
  QVPlayInitPlayLib(4, 0, nullptr);
  const Stream& stream = LoadStream("h264_1080p");
  PipelineSink sink;
  QvSetRenderFactory(&PipelineSink::Make, &sink);
  for (auto _ : state) {
    void* h = QVPlayCreatePlayInstance(QVPLAY_KIND_NET_STREAM);
    QVPlaySetPlayWnd(h, reinterpret_cast<void*>(0x1));
    QVPlayStartPlay(h);
    std::atomic<bool> stop{false};
    std::atomic<uint64_t> fed{0};
    std::thread feeder([&] {
      uint32_t no = 0;
      while (!stop) {
        for (const auto& block : stream.blocks) {
          std::vector<uint8_t> copy(block.begin(), block.end() - 64);
          reinterpret_cast<QVFrameHead*>(copy.data())->FrameNo = ++no;
          QVPlayInputNetFrame(h, copy.data(), static_cast<int>(copy.size()));
          if (++fed % 20 == 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
          if (stop) break;
        }
      }
    });
    while (fed < 400) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    const auto start = std::chrono::steady_clock::now();
    QVPlayStopPlay(h);
    state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    stop = true;
    feeder.join();
    QVPlayDestroyPlayInstance(h);
  }
  QvSetRenderFactory(nullptr, nullptr);
}

uint64_t ResidentKiB() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("VmRSS:", 0) == 0) return std::stoull(line.substr(6));
  return 0;
}

void BM_Live1080pMemory(benchmark::State& state) {
  if (!FixturesReady()) {
    state.SkipWithError("media fixtures could not be generated");
    return;
  }
  QVPlayInitPlayLib(4, 0, nullptr);
  const Stream& stream = LoadStream("h264_1080p");
  PipelineSink sink;  // GL memory of a window renderer is not counted here
  QvSetRenderFactory(&PipelineSink::Make, &sink);
  for (auto _ : state) {
    const uint64_t before = ResidentKiB();
    uint64_t peak = before;
    void* h = QVPlayCreatePlayInstance(QVPLAY_KIND_NET_STREAM);
    QVPlaySetPlayWnd(h, reinterpret_cast<void*>(0x1));
    QVPlaySetCushionRange(h, 1, 200);
    QVPlayStartPlay(h);
    const auto start = std::chrono::steady_clock::now();
    for (size_t i = 0; i < stream.blocks.size(); ++i) {
      const auto& block = stream.blocks[i];
      QVPlayInputNetFrame(h, block.data(), static_cast<int>(block.size() - 64));
      std::this_thread::sleep_until(start + std::chrono::milliseconds(40 * (i + 1)));
      peak = std::max(peak, ResidentKiB());
    }
    const uint64_t during = ResidentKiB();
    QVPlayStopPlay(h);
    QVPlayDestroyPlayInstance(h);
    const auto mib = [before](uint64_t kib) {
      return (static_cast<double>(kib) - static_cast<double>(before)) / 1024.0;
    };
    state.counters["rss_added_MiB"] = mib(during);
    state.counters["rss_peak_added_MiB"] = mib(peak);
    malloc_trim(0);  // hand freed heap back, so that what stays is what leaked
    state.counters["rss_after_destroy_MiB"] = mib(ResidentKiB());
  }
  QvSetRenderFactory(nullptr, nullptr);
}

}  // namespace

BENCHMARK_CAPTURE(BM_DecodePath, h264_cif, std::string("h264_cif"))->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK_CAPTURE(BM_DecodePath, h264_1080p, std::string("h264_1080p"))->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK_CAPTURE(BM_DecodePath, h265_cif, std::string("h265_cif"))->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK_CAPTURE(BM_DecodePath, h265_1080p, std::string("h265_1080p"))->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK_CAPTURE(BM_StreamPipeline, h264_cif, std::string("h264_cif"))->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK_CAPTURE(BM_StreamPipeline, h264_1080p, std::string("h264_1080p"))->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK_CAPTURE(BM_StreamPipeline, h265_1080p, std::string("h265_1080p"))->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(BM_Live1080pMemory)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StopUnderAFullQueue)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(1)
    ->Repetitions(10)
    ->ReportAggregatesOnly(true)
    ->ComputeStatistics("max", [](const std::vector<double>& v) { return *std::max_element(v.begin(), v.end()); });

BENCHMARK_MAIN();
