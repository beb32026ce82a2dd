// Live preview figures.
//
// Reassembly: packs of 1400 and 8192 bytes (as devices cut frames) through
// the FrameAssembler with its checks, in MB/s of frame bytes, with the ratio
// to a plain memcpy of the same bytes measured in the same run.
//
// Time to first frame: from QVNetStartPreview until each stream's first
// data callback, for 1, 16 (one device, eight channels, main and sub) and 64
// (eight devices of four channels) streams opened at once on logged-in
// connections. A frame is handed on when the next one begins, so the figure
// includes one frame interval (40 ms at 25 fps).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "devsim/DevSimServer.h"
#include "sdk/base/FrameHeadUtil.h"
#include "sdk/base/QVFrameHead.h"
#include "sdk/net/msg/FrameAssembler.h"
#include "sdk/net/QVNet.h"
#include "sdk/net/QVNetStatus.h"

using namespace qvnet;

namespace {

using Clock = std::chrono::steady_clock;

// ---- Reassembly ----------------------------------------------------------------

struct PackedStream {
  // heads and data run in parallel: data[i] points at the bytes that pack heads[i] describes.
  std::vector<PackHead> heads;
  // These point into the buffers held by frames, so the frames must not be resized once the packs
  // are cut. Moving the struct keeps the buffers in place, while a copy would still point into its
  // source.
  std::vector<const uint8_t*> data;
  std::vector<std::vector<uint8_t>> frames;
  // Bytes of one pass over the stream, frame heads included; both throughput figures are based on
  // it.
  size_t frameBytes = 0;
};

// A group of pictures as a camera sends it: one 120 KB key frame and 24
// 12 KB frames, cut into chunk-byte packs.
PackedStream MakeStream(uint32_t chunk) {
  PackedStream s;
  for (uint32_t no = 1; no <= 25; ++no) {
    const uint32_t payload = no == 1 ? 120000 : 12000;
    const QVFrameHead h = QVMakeFrameHead(no == 1 ? kQVFrameI : kQVFrameP, 0, no, payload, 0);
    std::vector<uint8_t> frame(kQVFrameHeadSize + payload);
    std::memcpy(frame.data(), &h, sizeof h);
    // The filler changes with position and frame number, so two frames of the same size do not
    // hold the same bytes.
    for (size_t i = kQVFrameHeadSize; i < frame.size(); ++i) frame[i] = static_cast<uint8_t>(i * 31 + no);
    s.frameBytes += frame.size();
    s.frames.push_back(std::move(frame));
  }
  for (const auto& frame : s.frames) {
    uint32_t frameNo = 0;
    // The number is read back from byte 8 of the frame, so the pack heads carry what the frame's
    // own bytes say.
    std::memcpy(&frameNo, frame.data() + 8, 4);
    // Rounds up, so a remainder gets a pack of its own: 12000 bytes in chunks of 8192 give 20191 /
    // 8192 = 2 packs.
    const size_t count = (frame.size() + chunk - 1) / chunk;
    for (size_t i = 0; i < count; ++i) {
      PackHead p{};
      p.CodingExt = chunk == 8192 ? 1 : 0;
      p.PackNum = static_cast<uint16_t>(count);
      p.FrameNo = frameNo;
      p.PackNo = static_cast<uint16_t>(i);
      // Full chunks except for the last pack, which takes what is left. PackSize has 16 bits, so
      // chunk must stay below 65536.
      p.PackSize = static_cast<uint16_t>(std::min<size_t>(chunk, frame.size() - i * chunk));
      s.heads.push_back(p);
      s.data.push_back(frame.data() + i * chunk);
    }
  }
  return s;
}

// MB/s of a plain copy of the stream's packs into one buffer.
double MemcpyMBps(const PackedStream& s) {
  std::vector<uint8_t> target(256 * 1024);
  // The fastest of 20 rounds is kept, so a round disturbed by other load does not lower the
  // reference.
  double best = 0;
  for (int round = 0; round < 20; ++round) {
    const auto t0 = Clock::now();
    for (size_t i = 0; i < s.heads.size(); ++i) {
      // The offset is taken modulo 262144 - 8192 = 253952, so a pack of up to 8192 bytes ends
      // inside the buffer. Pack 30 goes to 245760 and pack 31 wraps to 0.
      std::memcpy(target.data() + (s.heads[i].PackNo * size_t(8192)) % (target.size() - 8192), s.data[i],
                  s.heads[i].PackSize);
      benchmark::DoNotOptimize(target.data());
    }
    const double seconds = std::chrono::duration<double>(Clock::now() - t0).count();
    best = std::max(best, s.frameBytes / seconds / 1e6);
  }
  return best;
}

// Feeds the prepared packs to one assembler that lives through all iterations, and adds up what
// AddPack returns as the number of finished frames. The loop is timed by hand as well, because the
// ratio to memcpy needs the rate inside the function.
void BM_Reassembly(benchmark::State& state) {
  const uint32_t chunk = static_cast<uint32_t>(state.range(0));
  const PackedStream s = MakeStream(chunk);
  FrameAssembler assembler;
  size_t frames = 0;
  const auto t0 = Clock::now();
  for (auto _ : state) {
    for (size_t i = 0; i < s.heads.size(); ++i)
      frames += assembler.AddPack(s.heads[i], s.data[i], FrameAssembler::Check::On);
  }
  const double seconds = std::chrono::duration<double>(Clock::now() - t0).count();
  // Each iteration has to yield all 25 frames; without this test, dropped packs would pass for
  // speed.
  if (frames != s.frames.size() * state.iterations()) state.SkipWithError("frames went missing");
  state.SetBytesProcessed(int64_t(s.frameBytes) * state.iterations());
  const double mbps = double(s.frameBytes) * state.iterations() / seconds / 1e6;
  const double reference = MemcpyMBps(s);
  state.counters["MBps"] = mbps;
  state.counters["memcpy_MBps"] = reference;
  state.counters["vs_memcpy"] = mbps / reference;
}
BENCHMARK(BM_Reassembly)->Arg(1400)->Arg(8192)->Unit(benchmark::kMicrosecond);

// ---- Time to first frame -----------------------------------------------------

struct FirstFrame {
  Clock::time_point start;
  // -1 means that no data has come yet; afterwards it holds the microseconds since start.
  std::atomic<int64_t> firstUs{-1};
  std::mutex* lock = nullptr;
  std::condition_variable* cond = nullptr;
  std::atomic<int>* waiting = nullptr;

  // Runs for every piece of data of the stream, but only the first call gets past the exchange
  // from -1, so each stream lowers waiting once.
  static void OnData(const void*, uint32_t, void* user) {
    auto* self = static_cast<FirstFrame*>(user);
    int64_t expected = -1;
    const int64_t us =
        std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - self->start).count();
    if (!self->firstUs.compare_exchange_strong(expected, us)) return;
    // Lowering the count under the lock keeps the wake-up from falling between the waiter's test
    // of the count and its going to sleep.
    std::lock_guard<std::mutex> g(*self->lock);
    if (--*self->waiting == 0) self->cond->notify_all();
  }
};

// Its address is handed to the connection as the callback's user pointer, so a Device is kept on
// the heap and does not move when the vector grows.
struct Device {
  std::unique_ptr<devsim::DevSimServer> sim;
  std::string host;
  QVNetConnHandle conn = nullptr;
  std::atomic<bool> loggedIn{false};

  static void OnStatus(uintptr_t code, void* user) {
    if (code == QVNetMsgLoginSuccess) static_cast<Device*>(user)->loggedIn = true;
  }
};

std::string DeviceConfig(uint32_t channels) {
  return "[device]\nchannels = " + std::to_string(channels) +
         "\n[login]\nprofile = srp\n"
         "[main]\nwidth = 352\nheight = 288\nfps = 25\ngop = 25\n"
         "[sub]\nwidth = 176\nheight = 144\nfps = 25\ngop = 25\n"
         "[user admin]\npassword = secret1\nadmin = 1\n";
}

// Starts every device and connection first and only then waits for the logins, so these can run
// side by side. Returns false when a simulator does not start or a login is not seen in time.
bool OpenDevices(std::vector<std::unique_ptr<Device>>& devices, int count, uint32_t channels) {
  for (int i = 0; i < count; ++i) {
    auto d = std::make_unique<Device>();
    std::string error;
    d->sim = devsim::StartDevSimFromText(DeviceConfig(channels), "127.0.0." + std::to_string(20 + i), 600000, error);
    if (!d->sim) return false;
    // Kept in the Device so that the pointer put into p.address stays valid beyond this loop turn.
    d->host = d->sim->Endpoint().host;
    QVNetConnectionParam p{};
    p.address = d->host.c_str();
    p.port = d->sim->Endpoint().port;
    p.userName = "admin";
    p.password = "secret1";
    p.user = d.get();
    p.autoReconnect = 1;
    p.statusCallback = &Device::OnStatus;
    d->conn = QVNetConnectionStartEx(&p);
    devices.push_back(std::move(d));
  }
  // One deadline for all devices together, not 20 seconds for each.
  const auto deadline = Clock::now() + std::chrono::seconds(20);
  for (auto& d : devices)
    while (!d->loggedIn) {
      if (Clock::now() > deadline) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  return true;
}

void BM_TimeToFirstFrame(benchmark::State& state) {
  const int streams = static_cast<int>(state.range(0));
  const int deviceCount = streams <= 16 ? 1 : streams / 8;
  // Two streams per channel: 64 streams on 8 devices give 4 channels. A single stream would come
  // to 0, which max lifts to 1.
  const uint32_t channels = static_cast<uint32_t>(std::max(1, streams / deviceCount / 2));
  std::vector<std::unique_ptr<Device>> devices;
  if (!OpenDevices(devices, deviceCount, channels)) {
    state.SkipWithError("simulators did not start");
    return;
  }
  std::vector<double> firsts;
  for (auto _ : state) {
    std::mutex lock;
    std::condition_variable cond;
    std::atomic<int> waiting{streams};
    std::vector<std::unique_ptr<FirstFrame>> probes;
    std::vector<std::pair<QVNetConnHandle, QVNetPreviewHandle>> handles;
    const Clock::time_point start = Clock::now();
    for (int i = 0; i < streams; ++i) {
      Device& d = *devices[i % deviceCount];
      // Streams are dealt out to the devices in turn. With 8 devices, stream 17 goes to device 1
      // with local 2, which is channel 1, stream type 0.
      const int local = i / deviceCount;
      auto probe = std::make_unique<FirstFrame>();
      // All probes share one start, so a stream opened late in the loop also counts the time spent
      // opening those before it.
      probe->start = start;
      probe->lock = &lock;
      probe->cond = &cond;
      probe->waiting = &waiting;
      QVNetPreviewParam p{};
      p.channel = static_cast<uint32_t>(local / 2);
      p.streamType = static_cast<uint8_t>(streams == 1 ? 0 : local % 2);
      p.autoReconnect = 1;
      p.dataCallback = &FirstFrame::OnData;
      // The probe stays at this heap address when its unique_ptr moves into probes below.
      p.user = probe.get();
      handles.emplace_back(d.conn, QVNetStartPreview(d.conn, &p));
      probes.push_back(std::move(probe));
    }
    bool all;
    {
      std::unique_lock<std::mutex> g(lock);
      all = cond.wait_for(g, std::chrono::seconds(20), [&] { return waiting.load() == 0; });
    }
    // The iteration lasts until the slowest stream has shown data; stopping the previews is not
    // part of it.
    state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
    // Done while the probes, the lock and the condition are still in scope, because OnData uses
    // them.
    for (auto& h : handles) QVNetStopPreview(h.first, &h.second);
    if (!all) {
      state.SkipWithError("a stream showed no frame");
      break;
    }
    for (const auto& p : probes) firsts.push_back(p->firstUs.load() / 1000.0);
  }
  for (auto& d : devices) QVNetConnectionStop(&d->conn);
  // Nothing was gathered when the first iteration failed; the mean and back() below need at least
  // one value.
  if (firsts.empty()) return;
  std::sort(firsts.begin(), firsts.end());
  double sum = 0;
  for (double f : firsts) sum += f;
  state.counters["streams"] = streams;
  state.counters["first_ms_mean"] = sum / firsts.size();
  // The upper of the two middle values when the count is even: with 16 streams and 5 iterations,
  // index 40 of 80.
  state.counters["first_ms_median"] = firsts[firsts.size() / 2];
  state.counters["first_ms_max"] = firsts.back();
}
// UseManualTime makes the library take the value given to SetIterationTime. Five iterations of 64
// streams give 320 first-frame times.
BENCHMARK(BM_TimeToFirstFrame)->Arg(1)->Arg(16)->Arg(64)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
