// The live path through the real grid: the device simulator (a child
// process) serves N D1 main streams at 25 frame/s; this process logs in
// through the device object, opens a QVVideoScreen with N cells and binds
// channel i to cell i (PreviewVideoFrame::setChannel, so each PreviewVideo
// opens its preview session through the wrapper, with its draw callback),
// runs the Qt event loop on the X display and prints
//  - the client-added latency, from a frame's arrival at the player (the
//    preview session's hand-over, QVPlayInputNetFrame) to the first
//    presentation of its picture (p50, p99, max),
//  - pictures presented against frames arrived,
//  - this process's CPU time over the measurement (the benchmark's own
//    stamping and frame copies taken out) against libavcodec alone decoding
//    the same captured frames, interleaved frame by frame in their order of
//    arrival on one thread, right after the run (median of three passes),
//  - the same against libavcodec doing the live job without the player: a
//    thread per stream decoding its frames at 25 a second (the client's
//    decoders are woken per frame on many threads too; the one-thread pass
//    runs flat out on one warm core),
//  - libavcodec's own calls a frame in the client against one more pass of
//    the reference (the clock reads around them are taken out of the
//    client's CPU too),
//  - the lateness of a 10 ms timer on the interface thread over the
//    measurement (the grid's widgets live there),
//  - the same figures again on one line of names and values (figures ...),
//    which live_grid_suite.sh gathers over runs.
//
//   live_grid_bench --channels N [--renderer draw|noop] [--scale-path auto|planes|texture|shm]
//                   [--warmup-s S] [--seconds S] [--host 127.0.0.x]
//
// --scale-path pins how the views bring pictures to the cells' size (the
// player's own choice by default; see RenderPathChoice.h).
//
// Run it on an X display (bench/sdk/play/live/live_path_bench.sh starts Xvfb
// and runs it after the bare viewer).
// Xlib.h defines names that clash with Qt; its one call is declared here.
extern "C" int XInitThreads(void);
#include <sys/resource.h>

#include <QApplication>
#include <QEventLoop>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <map>
#include <string>

#include "BenchSimulator.h"
#include "LiveStamps.h"
#include "LoadFigures.h"
#include "ReferenceDecode.h"
#include "StampingRender.h"
#include "UiHeartbeat.h"
#include "core/device/DeviceIteminfo.h"
#include "core/tree/qvChannelData.h"
#include "preview/PreviewTestSupport.h"
#include "preview/cell/PreviewVideo.h"
#include "preview/cell/PreviewVideoFrame.h"
#include "preview/cell/VideoScreen.h"
#include "preview/grid/QVVideoScreen.h"
#include "widgets/splitscreen/QVVideoScreenLayoutManager.h"
#include "sdk/base/QVFrameHead.h"
#include "sdk/play/QVPlay.h"
#include "sdk/play/RenderFactory.h"
#include "sdk/play/render/RenderPathChoice.h"
#include "wrapper/WrapperTestSupport.h"
#include "wrapper/qt/DevEventRecorder.h"
#include "events/EventTypes.h"
#include "wrapper/qt/devBase.h"
#include "support/BuildPaths.h"

namespace {

constexpr uint32_t kLoopFrames = 300;  // gop 25 x loop_gops 12 in the profile
constexpr int kReferencePasses = 3;
constexpr uint64_t kStreamFrameIntervalUs = 40000;  // 25 frame/s
constexpr int kLayout16 = 10;  // 4 x 4
constexpr int kLayout64 = 16;  // 8 x 8

struct Options {
  int channels = 16;
  BenchRenderer renderer = BenchRenderer::kDraw;
  QVRenderPathChoice::Forced path = QVRenderPathChoice::Forced::kAutomatic;
  std::string pathName = "auto";
  int warmupS = 4;
  int seconds = 10;
  std::string host = "127.0.0.1";
};

bool ParseArgs(const QStringList& args, Options& o) {
  for (int i = 1; i < args.size(); ++i) {
    const QString arg = args.at(i);
    if (i + 1 >= args.size()) return false;
    const QString v = args.at(++i);
    if (arg == "--channels") o.channels = v.toInt();
    else if (arg == "--renderer") {
      if (v == "draw") o.renderer = BenchRenderer::kDraw;
      else if (v == "noop") o.renderer = BenchRenderer::kNoop;
      else return false;
    }
    else if (arg == "--scale-path") {
      o.pathName = v.toStdString();
      if (v == "auto") o.path = QVRenderPathChoice::Forced::kAutomatic;
      else if (v == "planes") o.path = QVRenderPathChoice::Forced::kPlanes;
      else if (v == "texture") o.path = QVRenderPathChoice::Forced::kScaledTexture;
      else if (v == "shm") o.path = QVRenderPathChoice::Forced::kCpuPresent;
      else return false;
    }
    else if (arg == "--warmup-s") o.warmupS = v.toInt();
    else if (arg == "--seconds") o.seconds = v.toInt();
    else if (arg == "--host") o.host = v.toStdString();
    else return false;
  }
  return (o.channels == 16 || o.channels == 64) && o.seconds >= 1 && o.warmupS >= 0;
}

double ProcessCpuSeconds() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) + double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

// Runs the Qt event loop (no busy polling: its CPU is the client's own).
void RunFor(double seconds) {
  QEventLoop loop;
  QTimer::singleShot(int(seconds * 1000), &loop, &QEventLoop::quit);
  loop.exec();
}

// The arrival stamps and frame copies, taken where the preview sessions
// hand their frames to the players.
struct Arrivals {
  LiveStamps* stamps = nullptr;
  FrameCapture* capture = nullptr;
  size_t streams = 0;
  std::atomic<uint64_t> overheadNs{0};
};
std::atomic<Arrivals*> gArrivals{nullptr};

}  // namespace

// libavcodec's own calls (send and receive), timed on the calling thread
// while `gCodecOn` is set: in the client over the measurement, and in one
// more pass of the reference, so that the excess of the client over the
// reference splits into libavcodec's own cost on the client's threads and
// everything around it.
extern "C" {
struct AVCodecContext;
struct AVPacket;
struct AVFrame;
int __real_avcodec_send_packet(AVCodecContext* context, const AVPacket* packet);
int __real_avcodec_receive_frame(AVCodecContext* context, AVFrame* frame);
}
namespace {
std::atomic<bool> gCodecOn{false};
std::atomic<uint64_t> gCodecNs{0};
std::atomic<uint64_t> gCodecPackets{0};
std::atomic<uint64_t> gCodecCalls{0};

// What one read of the thread's CPU clock costs (the median of a few runs).
uint64_t ClockReadNs() {
  constexpr int kReads = 2000;
  uint64_t runs[5];
  for (uint64_t& run : runs) {
    const uint64_t before = ThreadCpuNs();
    for (int i = 0; i < kReads; ++i) ThreadCpuNs();
    run = (ThreadCpuNs() - before) / kReads;
  }
  std::sort(std::begin(runs), std::end(runs));
  return runs[2];
}
}  // namespace

extern "C" int __wrap_avcodec_send_packet(AVCodecContext* context, const AVPacket* packet) {
  if (!gCodecOn.load(std::memory_order_relaxed)) return __real_avcodec_send_packet(context, packet);
  const uint64_t before = ThreadCpuNs();
  const int r = __real_avcodec_send_packet(context, packet);
  gCodecNs += ThreadCpuNs() - before;
  ++gCodecPackets;
  ++gCodecCalls;
  return r;
}

extern "C" int __wrap_avcodec_receive_frame(AVCodecContext* context, AVFrame* frame) {
  if (!gCodecOn.load(std::memory_order_relaxed)) return __real_avcodec_receive_frame(context, frame);
  const uint64_t before = ThreadCpuNs();
  const int r = __real_avcodec_receive_frame(context, frame);
  gCodecNs += ThreadCpuNs() - before;
  ++gCodecCalls;
  return r;
}

extern "C" int __real_QVPlayInputNetFrame(void* handle, const void* frame, int length);
extern "C" int __wrap_QVPlayInputNetFrame(void* handle, const void* frame, int length) {
  Arrivals* a = gArrivals.load(std::memory_order_acquire);
  if (a && frame && length >= int(kQVFrameHeadSize)) {
    const uint64_t now = BenchNowNs();
    const uint64_t cpuBefore = ThreadCpuNs();
    QVFrameHead head;
    std::memcpy(&head, frame, sizeof head);
    const size_t stream = head.ChannelFlags & 0x7F;  // the simulator's channel number
    if (stream < a->streams &&
        (head.FrameType == kQVFrameI || head.FrameType == kQVFrameP || head.FrameType == kQVFrameV)) {
      a->stamps->OnArrival(stream, head.FrameNo, now);
      a->capture->Add(stream, static_cast<const uint8_t*>(frame), size_t(length));
    }
    a->overheadNs += ThreadCpuNs() - cpuBefore;
  }
  return __real_QVPlayInputNetFrame(handle, frame, length);
}

int main(int argc, char** argv) {
  XInitThreads();
  QApplication app(argc, argv);
  Options o;
  if (!ParseArgs(app.arguments(), o)) {
    std::fprintf(stderr, "usage: live_grid_bench --channels 16|64 [--renderer draw|noop] "
                         "[--scale-path auto|planes|texture|shm] [--warmup-s S] [--seconds S] [--host 127.0.0.x]\n");
    return 2;
  }
  previewtest::DeviceListScope devices;
  QVRenderPathChoice::Force(o.path);

  qvtest::ChildProcess sim;
  const uint32_t port = StartBenchSimulator(sim, qvtest::BuildPath("QV_DEVSIM"), qvtest::BuildPath("QV_DEVSIM_PROFILE"),
                                            o.host, o.warmupS + o.seconds + 180);
  if (port == 0) return 1;

  QVPlayInitPlayLib(4, 0, nullptr);
  DevEventRecorder rec;
  int loginTag = 0;
  devBase* sdk = devBase::createDev(QV_VENDOR_QV);
  const std::string login = wraptest::LoginJson(o.host, port, "admin", "admin123");
  if (sdk->startConnect({&rec, &loginTag, login.c_str()}) != 0 ||
      rec.WaitForStatus(EVT_DEV_LOGIN_STATUS, "success", 60000) < 0) {
    std::fprintf(stderr, "live_grid_bench: login failed\n");
    return 1;
  }
  DeviceIteminfo* device = devices.addDevice(1);
  device->m_dev = sdk;

  // The grid fills the screen, as the live-view page does when maximised.
  QWidget window;
  window.setGeometry(0, 0, 1920, 1080);
  auto* grid = new QVVideoScreen(&window);
  grid->setGeometry(0, 0, 1920, 1080);
  grid->setLayout(*QVVideoScreenLayoutManager::instance()->getLayout(o.channels == 64 ? kLayout64 : kLayout16));
  window.show();
  RunFor(0.5);

  const size_t n = size_t(o.channels);
  if (grid->cells().size() < int(n)) {
    std::fprintf(stderr, "live_grid_bench: the grid has %d cells\n", grid->cells().size());
    return 1;
  }
  std::map<void*, size_t> streamOfWindow;
  for (size_t i = 0; i < n; ++i) streamOfWindow[grid->cells().at(int(i))->video()->pictureWidget()->playWindow()] = i;
  LiveStamps stamps(n, kLoopFrames);
  FrameCapture capture(n);
  PresentationStamper stamper(stamps, streamOfWindow);
  BenchRenderContext renderContext{o.renderer, &stamper};
  QvSetRenderFactory(&BenchRenderFactory, &renderContext);
  Arrivals arrivals;
  arrivals.stamps = &stamps;
  arrivals.capture = &capture;
  arrivals.streams = n;
  gArrivals.store(&arrivals, std::memory_order_release);

  for (size_t i = 0; i < n; ++i) {
    qvChannelData* ch = devices.channel(1, i);
    ch->m_streamType = 0;  // main stream: D1
    PreviewVideoFrame* frame = grid->cells().at(int(i));
    frame->setChannel(ch, true);
    if (!frame->video()->session()) {
      std::fprintf(stderr, "live_grid_bench: no session for cell %zu\n", i);
      return 1;
    }
  }

  RunFor(o.warmupS);
  const LoadFigures loadBefore = LoadFigures::now();
  UiHeartbeat beat;
  beat.start();
  const uint64_t overheadBefore = arrivals.overheadNs.load() + stamper.OverheadNs();
  const uint64_t renderNsBefore = stamper.RenderNs();
  const uint64_t rendersBefore = stamper.Renders();
  const uint64_t prepareNsBefore = stamper.PrepareNs();
  const uint64_t preparedBefore = stamper.Prepared();
  const double cpuBefore = ProcessCpuSeconds();
  const auto start = std::chrono::steady_clock::now();
  stamps.StartWindow();
  capture.Start();
  gCodecOn = true;
  RunFor(o.seconds);
  capture.Stop();
  gCodecOn = false;
  const uint64_t clientCodecCalls = gCodecCalls.exchange(0);
  const uint64_t clientCodecPackets = gCodecPackets.exchange(0);
  const uint64_t clientCodecNs = gCodecNs.exchange(0);
  const double clientCodecUs = clientCodecPackets ? double(clientCodecNs) / 1e3 / double(clientCodecPackets) : 0.0;
  beat.stop();
  stamps.EndArrivals();
  const double cpuAfter = ProcessCpuSeconds();
  const uint64_t overheadAfter = arrivals.overheadNs.load() + stamper.OverheadNs();
  const double renderCpu = double(stamper.RenderNs() - renderNsBefore) / 1e9;
  const uint64_t renders = stamper.Renders() - rendersBefore;
  const double prepareCpu = double(stamper.PrepareNs() - prepareNsBefore) / 1e9;
  const uint64_t prepared = stamper.Prepared() - preparedBefore;
  const double wallS = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  const LoadFigures loadAfter = LoadFigures::now();
  RunFor(1.5);  // the last frames of the window reach the screen

  gArrivals.store(nullptr, std::memory_order_release);
  for (PreviewVideoFrame* frame : grid->cells()) frame->stopPreview();
  QvSetRenderFactory(nullptr, nullptr);
  const LiveStamps::Figures f = stamps.Take();

  const double clientCpu = (cpuAfter - cpuBefore) - double(overheadAfter - overheadBefore) / 1e9 -
                           double(clientCodecCalls * 2 * ClockReadNs()) / 1e9;
  // The reference decodes the captured frames (each stream from its first
  // key frame in the window), scaled to every frame that arrived.
  double passes[kReferencePasses];
  for (double& pass : passes) {
    const FrameCapture::Result r = capture.Decode(FrameCapture::Order::kArrival);
    pass = r.frames > 0 ? r.cpuSeconds * double(f.arrived) / double(r.frames) : 0.0;
  }
  std::sort(std::begin(passes), std::end(passes));
  const FrameCapture::Result pacedPass = capture.DecodePacedOnThreads(kStreamFrameIntervalUs);
  const double pacedCpu =
      pacedPass.frames > 0 ? pacedPass.cpuSeconds * double(f.arrived) / double(pacedPass.frames) : 0.0;
  const double pacedRatio = pacedCpu > 0 ? clientCpu / pacedCpu : 0.0;
  gCodecOn = true;
  capture.Decode(FrameCapture::Order::kArrival);
  gCodecOn = false;
  const uint64_t referenceCodecPackets = gCodecPackets.load();
  const double referenceCodecUs =
      referenceCodecPackets ? double(gCodecNs.load()) / 1e3 / double(referenceCodecPackets) : 0.0;
  const double codecRatio = referenceCodecUs > 0 ? clientCodecUs / referenceCodecUs : 0.0;
  const double referenceCpu = passes[kReferencePasses / 2];

  const char* rendererName = o.renderer == BenchRenderer::kDraw ? "draw" : "noop";
  const double presentedPct = f.arrived ? 100.0 * double(f.presented) / double(f.arrived) : 0.0;
  const double ratio = referenceCpu > 0 ? clientCpu / referenceCpu : 0.0;
  const std::string load = LoadFigures::describe(loadBefore, loadAfter);
  std::printf("live-grid %s %d x D1 cells on 1920x1080 (scale path %s): latency p50 %.1f ms p99 %.1f ms "
              "max %.1f ms; presented %.1f/s of %.1f/s arrived (%.1f %%), redrawn %.1f/s, unmatched %llu; "
              "client CPU %.2f s in %.1f s (%.2f cores), libavcodec alone %.2f s interleaved on one thread "
              "(median of %.2f..%.2f), ratio %.2f; libavcodec's own calls %.0f us a frame in the client against %.0f us "
              "alone (%.2fx); interface heartbeat lateness p50 %.2f ms p99 %.2f ms "
              "max %.2f ms; %s\n",
              rendererName, o.channels, o.pathName.c_str(), f.p50Ms, f.p99Ms, f.maxMs, double(f.presented) / wallS,
              double(f.arrived) / wallS, presentedPct, double(f.redrawn) / wallS,
              static_cast<unsigned long long>(f.unmatched), clientCpu, wallS, clientCpu / wallS, referenceCpu,
              passes[0], passes[kReferencePasses - 1], ratio, clientCodecUs, referenceCodecUs, codecRatio,
              beat.percentileMs(0.5), beat.percentileMs(0.99),
              beat.percentileMs(1.0), load.c_str());
  std::printf("live-grid %s %d cells: libavcodec alone on a thread per stream at 25 frame/s %.2f s, "
              "client against it %.2f\n",
              rendererName, o.channels, pacedCpu, pacedRatio);
  if (o.renderer == BenchRenderer::kDraw)
    std::printf("live-grid draw %d cells: the renderer's Update took %.2f s of the client CPU on the render "
                "threads (%.2f ms a picture drawn, %llu drawn), its Prepare %.2f s on the decoding threads "
                "(%.2f ms a picture scaled ahead, %llu scaled), the rest (decoding, rasteriser threads) %.2f s\n",
                o.channels, renderCpu, renders ? 1000.0 * renderCpu / double(renders) : 0.0,
                static_cast<unsigned long long>(renders), prepareCpu,
                prepared ? 1000.0 * prepareCpu / double(prepared) : 0.0, static_cast<unsigned long long>(prepared),
                clientCpu - renderCpu - prepareCpu);
  std::printf("figures cells=%d renderer=%s path=%s ratio=%.3f presented_pct=%.2f latency_p99_ms=%.1f "
              "heartbeat_p99_ms=%.2f client_cpu_s=%.2f reference_cpu_s=%.2f codec_ratio=%.3f paced_ratio=%.3f load=%.1f\n",
              o.channels, rendererName, o.pathName.c_str(), ratio, presentedPct, f.p99Ms, beat.percentileMs(0.99),
              clientCpu, referenceCpu, codecRatio, pacedRatio, loadAfter.loadAverage);
  std::fflush(stdout);

  device->m_dev = nullptr;
  devBase::destroyDev(&sdk);
  QVPlayDeinitPlayLib();
  return 0;
}
