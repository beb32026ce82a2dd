// Live-path benchmark: the device simulator (a child process) serves N D1
// main streams at 25 frame/s; this process plays them as the bare viewer
// does (one connection, one live preview and one real-time stream play
// instance per window, windows in a grid on the X display) and prints
//  - the client-added latency, from a frame's arrival at the player to the
//    first presentation of its picture (p50, p99, max),
//  - pictures presented per second against frames arrived,
//  - this process's CPU time over the measurement (the benchmark's own
//    stamping and frame copies taken out), against libavcodec decoding the
//    same frames alone in the same run (in their order of arrival, the
//    median of three passes, and
//    stream by stream; ReferenceDecode.h), and the X server's CPU time when
//    its process id is given.
// The network SDK hands a frame on when the next one begins; that frame
// interval comes before the arrival stamp and is not counted.
//
//   live_path_bench --channels N [--grid CxR] [--screen WxH] [--renderer draw|noop]
//                   [--warmup-s S] [--seconds S] [--host 127.0.0.x] [--xserver-pid PID]
//                   [--reference after|alongside]
//
// Run it on an X display (bench/sdk/play/live/live_path_bench.sh starts Xvfb).
#include <X11/Xlib.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "BenchSimulator.h"
#include "LiveStamps.h"
#include "LiveViewWindows.h"
#include "ReferenceDecode.h"
#include "StampingRender.h"
#include "sdk/base/QVFrameHead.h"
#include "sdk/net/QVNet.h"
#include "sdk/net/QVNetStatus.h"
#include "sdk/play/QVPlay.h"
#include "sdk/play/RenderFactory.h"
#include "support/ChildProcess.h"
#include "support/BuildPaths.h"

namespace {

constexpr uint32_t kLoopFrames = 300;  // gop 25 x loop_gops 12 in the profile
constexpr const char* kAccount = "admin";
constexpr const char* kPassword = "admin123";  // the profile's test account
constexpr int kReferencePasses = 3;       // decodes in arrival order, the median counts

// When the arrival-order reference decodes: after the measurement, on an
// otherwise quiet process, or also alongside the player (the same machine
// conditions, but its load shares caches and memory with the player's).
enum class ReferenceTiming { kAfterTheRun, kAlsoAlongside };

struct Options {
  int channels = 16;
  int columns = 0, rows = 0;  // 0: the smallest square grid
  int screenW = 1920, screenH = 1080;
  BenchRenderer renderer = BenchRenderer::kNoop;
  int warmupS = 4;
  int seconds = 10;
  std::string host = "127.0.0.1";
  long xserverPid = 0;
  ReferenceTiming reference = ReferenceTiming::kAfterTheRun;
};

bool ParsePair(const char* text, int& a, int& b) { return std::sscanf(text, "%dx%d", &a, &b) == 2 && a > 0 && b > 0; }

bool ParseArgs(int argc, char** argv, Options& o) {
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    const char* v = i + 1 < argc ? argv[i + 1] : nullptr;
    if (!v) return false;
    ++i;
    if (arg == "--channels") o.channels = std::atoi(v);
    else if (arg == "--grid") { if (!ParsePair(v, o.columns, o.rows)) return false; }
    else if (arg == "--screen") { if (!ParsePair(v, o.screenW, o.screenH)) return false; }
    else if (arg == "--renderer") {
      if (std::strcmp(v, "draw") == 0) o.renderer = BenchRenderer::kDraw;
      else if (std::strcmp(v, "noop") == 0) o.renderer = BenchRenderer::kNoop;
      else return false;
    }
    else if (arg == "--warmup-s") o.warmupS = std::atoi(v);
    else if (arg == "--seconds") o.seconds = std::atoi(v);
    else if (arg == "--host") o.host = v;
    else if (arg == "--xserver-pid") o.xserverPid = std::atol(v);
    else if (arg == "--reference") {
      if (std::strcmp(v, "after") == 0) o.reference = ReferenceTiming::kAfterTheRun;
      else if (std::strcmp(v, "alongside") == 0) o.reference = ReferenceTiming::kAlsoAlongside;
      else return false;
    }
    else return false;
  }
  if (o.channels < 1 || o.channels > 64 || o.seconds < 1 || o.warmupS < 0) return false;
  if (o.columns == 0) {
    o.columns = static_cast<int>(std::ceil(std::sqrt(double(o.channels))));
    o.rows = (o.channels + o.columns - 1) / o.columns;
  }
  return o.columns * o.rows >= o.channels;
}

double ProcessCpuSeconds() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) + double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

// utime + stime of another process, from /proc; -1 when unreadable.
double OtherProcessCpuSeconds(long pid) {
  if (pid <= 0) return -1;
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const size_t close = text.rfind(')');
  if (close == std::string::npos) return -1;
  std::istringstream fields(text.substr(close + 2));
  std::string field;
  unsigned long long utime = 0, stime = 0;
  for (int i = 3; i <= 15 && fields >> field; ++i) {
    if (i == 14) utime = std::stoull(field);
    if (i == 15) stime = std::stoull(field);
  }
  return double(utime + stime) / double(sysconf(_SC_CLK_TCK));
}

std::string LoadAverage() {
  std::ifstream in("/proc/loadavg");
  std::string one;
  in >> one;
  return one;
}

// Frames from the network callback: stamped, copied for the reference, then
// handed to the player (what the viewer does, plus the stamps).
struct Stream {
  size_t index = 0;
  void* play = nullptr;
  QVNetPreviewHandle preview = nullptr;
  LiveStamps* stamps = nullptr;
  FrameCapture* capture = nullptr;
  std::atomic<uint64_t>* overheadNs = nullptr;
};

void OnFrame(const void* frame, uint32_t length, void* user) {
  auto* s = static_cast<Stream*>(user);
  if (length >= kQVFrameHeadSize) {
    const uint64_t now = BenchNowNs();
    const uint64_t cpuBefore = ThreadCpuNs();
    QVFrameHead head;
    std::memcpy(&head, frame, sizeof head);
    if (head.FrameType == kQVFrameI || head.FrameType == kQVFrameP || head.FrameType == kQVFrameV) {
      s->stamps->OnArrival(s->index, head.FrameNo, now);
      s->capture->Add(s->index, static_cast<const uint8_t*>(frame), length);
    }
    *s->overheadNs += ThreadCpuNs() - cpuBefore;
  }
  QVPlayInputNetFrame(s->play, frame, static_cast<int>(length));
}

struct Login {
  std::mutex mutex;
  std::condition_variable changed;
  int result = -1;
  static void OnStatus(uintptr_t code, void* user) {
    auto* self = static_cast<Login*>(user);
    if ((code >= QVNetMsgLoginSuccess && code <= QVNetMsgLoginForceCloseBrowser) || code == QVNetMsgConnectFail) {
      std::lock_guard<std::mutex> lock(self->mutex);
      self->result = static_cast<int>(code);
      self->changed.notify_all();
    }
  }
};

// Pumps the viewer's window events for a while.
void PumpFor(LiveViewWindows& windows, double seconds) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (std::chrono::steady_clock::now() < until) windows.Pump(20);
}

}  // namespace

int main(int argc, char** argv) {
  XInitThreads();
  Options o;
  if (!ParseArgs(argc, argv, o)) {
    std::fprintf(stderr, "usage: live_path_bench --channels 1..64 [--grid CxR] [--screen WxH] [--renderer draw|noop] "
                         "[--warmup-s S] [--seconds S] [--host 127.0.0.x] [--xserver-pid PID]\n"
                         "                      [--reference after|alongside]\n");
    return 2;
  }

  qvtest::ChildProcess sim;
  const uint32_t port = StartBenchSimulator(sim, qvtest::BuildPath("QV_DEVSIM"), qvtest::BuildPath("QV_DEVSIM_PROFILE"),
                                            o.host, o.warmupS + o.seconds + 120);
  if (port == 0) return 1;

  LiveViewWindows windows;
  if (!windows.Open(o.columns, o.rows, o.screenW, o.screenH, "live path bench")) return 1;

  const size_t n = static_cast<size_t>(o.channels);
  LiveStamps stamps(n, kLoopFrames);
  FrameCapture capture(n);
  std::atomic<uint64_t> arrivalOverheadNs{0};
  std::map<void*, size_t> streamOfWindow;
  for (size_t i = 0; i < n; ++i) streamOfWindow[windows.Handle(i)] = i;
  PresentationStamper stamper(stamps, streamOfWindow);
  BenchRenderContext renderContext{o.renderer, &stamper};

  QVNetInit();
  QVPlayInitPlayLib(4, 0, nullptr);
  QvSetRenderFactory(&BenchRenderFactory, &renderContext);

  Login login;
  QVNetConnectionParam param{};
  param.address = o.host.c_str();
  param.port = port;
  param.userName = kAccount;
  param.password = kPassword;
  param.user = &login;
  param.statusCallback = &Login::OnStatus;
  QVNetConnHandle conn = QVNetConnectionStartEx(&param);
  {
    std::unique_lock<std::mutex> lock(login.mutex);
    login.changed.wait_for(lock, std::chrono::seconds(20), [&] { return login.result >= 0; });
    if (conn == nullptr || login.result != static_cast<int>(QVNetMsgLoginSuccess)) {
      std::fprintf(stderr, "live_path_bench: login failed (%d)\n", login.result);
      return 1;
    }
  }

  std::vector<std::unique_ptr<Stream>> streams;
  for (size_t i = 0; i < n; ++i) {
    auto s = std::make_unique<Stream>();
    s->index = i;
    s->stamps = &stamps;
    s->capture = &capture;
    s->overheadNs = &arrivalOverheadNs;
    s->play = QVPlayCreatePlayInstance(QVPLAY_KIND_NET_STREAM);
    if (!s->play || QVPlaySetPlayWnd(s->play, windows.Handle(i)) != 0 || QVPlayStartPlay(s->play) != 0) {
      std::fprintf(stderr, "live_path_bench: no player for window %zu\n", i);
      return 1;
    }
    QVNetPreviewParam preview{};
    preview.channel = static_cast<uint32_t>(i);
    preview.streamType = 0;  // main: D1
    preview.dataCallback = &OnFrame;
    preview.user = s.get();
    s->preview = QVNetStartPreview(conn, &preview);
    if (!s->preview) {
      std::fprintf(stderr, "live_path_bench: no live stream for channel %zu\n", i);
      return 1;
    }
    streams.push_back(std::move(s));
  }

  if (o.reference == ReferenceTiming::kAlsoAlongside) capture.StartAlongside();
  PumpFor(windows, o.warmupS);
  const std::string loadBefore = LoadAverage();
  const double alongsideBefore = capture.AlongsideThreadCpuSeconds();
  const uint64_t overheadBefore = arrivalOverheadNs.load() + stamper.OverheadNs();
  const double xBefore = OtherProcessCpuSeconds(o.xserverPid);
  const double cpuBefore = ProcessCpuSeconds();
  const auto start = std::chrono::steady_clock::now();
  stamps.StartWindow();
  capture.Start();
  PumpFor(windows, o.seconds);
  capture.Stop();
  stamps.EndArrivals();
  const double cpuAfter = ProcessCpuSeconds();
  const double alongsideAfter = capture.AlongsideThreadCpuSeconds();
  const double xAfter = OtherProcessCpuSeconds(o.xserverPid);
  const uint64_t overheadAfter = arrivalOverheadNs.load() + stamper.OverheadNs();
  const double wallS = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  const std::string loadAfter = LoadAverage();
  PumpFor(windows, 1.5);  // the last frames of the window reach the screen

  for (auto& s : streams) QVNetStopPreview(conn, &s->preview);
  for (auto& s : streams) {
    QVPlayStopPlay(s->play);
    QVPlayDestroyPlayInstance(s->play);
  }
  QVNetConnectionStop(&conn);
  QvSetRenderFactory(nullptr, nullptr);
  QVPlayDeinitPlayLib();
  QVNetRelease();
  const LiveStamps::Figures f = stamps.Take();

  const double clientCpu = (cpuAfter - cpuBefore) - double(overheadAfter - overheadBefore) / 1e9 -
                           (alongsideAfter - alongsideBefore);
  // The references decode the captured frames (each stream from its first
  // key frame in the window): scaled to every frame that arrived.
  const auto scaled = [&](const FrameCapture::Result& r) {
    return r.frames > 0 ? r.cpuSeconds * double(f.arrived) / double(r.frames) : 0.0;
  };
  const auto referenceCpu = [&](FrameCapture::Order order) { return scaled(capture.Decode(order)); };
  // The reference decoded alongside the player saw the same machine at the
  // same time, and decoded each frame soon after it arrived, as the player must.
  const double alongsideCpu = scaled(capture.FinishAlongside());
  // Decoding in arrival order is repeated and the median taken: one pass
  // varies by up to a tenth between passes over the same frames.
  double arrivalPasses[kReferencePasses];
  for (double& pass : arrivalPasses) pass = referenceCpu(FrameCapture::Order::kArrival);
  std::sort(std::begin(arrivalPasses), std::end(arrivalPasses));
  const double arrivalOrderCpu = arrivalPasses[kReferencePasses / 2];
  const double streamOrderCpu = referenceCpu(FrameCapture::Order::kStreamByStream);

  std::printf("live-path %s %d x D1 in %dx%d on %dx%d: latency p50 %.1f ms p99 %.1f ms max %.1f ms; "
              "presented %.1f/s of %.1f/s arrived (%.1f %%), redrawn %.1f/s, unmatched %llu; "
              "client CPU %.2f s in %.1f s (%.2f cores), pure decode %.2f s in arrival order (median of %.2f..%.2f; "
              "ratio %.2f), "
              "%.2f s stream by stream (ratio %.2f)",
              o.renderer == BenchRenderer::kDraw ? "draw" : "noop", o.channels, o.columns, o.rows, o.screenW,
              o.screenH, f.p50Ms, f.p99Ms, f.maxMs, double(f.presented) / wallS, double(f.arrived) / wallS,
              f.arrived ? 100.0 * double(f.presented) / double(f.arrived) : 0.0, double(f.redrawn) / wallS,
              static_cast<unsigned long long>(f.unmatched), clientCpu, wallS, clientCpu / wallS, arrivalOrderCpu,
              arrivalPasses[0], arrivalPasses[kReferencePasses - 1],
              arrivalOrderCpu > 0 ? clientCpu / arrivalOrderCpu : 0.0, streamOrderCpu,
              streamOrderCpu > 0 ? clientCpu / streamOrderCpu : 0.0);
  if (o.reference == ReferenceTiming::kAlsoAlongside)
    std::printf("; pure decode %.2f s in arrival order alongside (ratio %.2f)", alongsideCpu,
                alongsideCpu > 0 ? clientCpu / alongsideCpu : 0.0);
  if (xBefore >= 0 && xAfter >= 0) std::printf("; X server CPU %.2f s", xAfter - xBefore);
  std::printf("; load %s -> %s\n", loadBefore.c_str(), loadAfter.c_str());
  return 0;
}
