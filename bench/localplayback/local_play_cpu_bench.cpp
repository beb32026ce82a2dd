// The processor time of sixteen local playback windows playing D1 record
// files against decoding the same pictures alone. Sixteen channels' record
// files of an H.264 D1 (704 x 576, 25 fps) stream, written by the player
// SDK's recorder and indexed in a temporary database, are searched by the
// page in its 4 x 4 layout and played all at once on the real player; a
// renderer installed in the player counts each window's pictures instead
// of drawing them (drawing is the graphics card's work, not measured here).
// Over kMeasureSeconds of play, the process's processor time (user and
// system) per picture is compared, in the same run, with that of ffmpeg
// decoding the same stream single-threaded to nowhere (`-threads 1 -f
// null`) for as many pictures: once by one decoder as fast as it goes
// (ratio_play_to_decode, the target: under 1.5 times), and once by sixteen
// decoders at once, each paced at the stream's rate as the windows are
// (ratio_play_to_paced16: what playing adds to decoding sixteen streams
// side by side, whose caches they share).
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QPushButton>
#include <QTimer>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "LocalPlaybackBenchBed.h"
#include "core/CoreTestSupport.h"
#include "core/device/DeviceIteminfo.h"
#include "core/services/QVServiceApis.h"
#include "core/services/ServiceRegistry.h"
#include "core/standins/DeviceListStandIn.h"
#include "core/standins/NoticeRecorder.h"
#include "core/standins/PageTestHome.h"
#include "core/standins/RightsStandIn.h"
#include "core/tree/qvChannelData.h"
#include "fixtures/FixtureCatalog.h"
#include "fixtures/FrameWrapper.h"
#include "localplayback/playback/IndexedRecording.h"
#include "localplayback/playback/PictureProbe.h"
#include "localplayback/playback/QVLocalPlaybackSearch.h"
#include "localplayback/playback/Widget_LocalPlayback.h"
#include "localplayback/playback/Widget_LocalPlayback_Video.h"
#include "localplayback/player/QVDevLocalPlay.h"
#include "localrecord/index/QVLocalRecordFileInfoTable.h"
#include "localrecord/index/QVLocalRecordIndexSearch.h"
#include "sdk/play/QVPlay.h"
#include "settings/QVSessionState.h"
#include "support/ChildProcess.h"
#include "support/TempDir.h"
#include "widgets/SSToolButton.h"
#include "widgets/calendar/QvCalendar.h"
#include "widgets/video/Widget_Video.h"

namespace {

constexpr int kCpuWindows = 16;
constexpr int kSixteenWindowLayout = 10;  // 4 x 4
constexpr quint64 kCpuDevice = 7;
constexpr int kStreamSeconds = 30;        // longer than the warm-up and the measurement
constexpr int kWarmUpSeconds = 3;
constexpr int kMeasureSeconds = 10;
constexpr qint64 kStepLimitMs = 30000;

double processCpuSeconds(int who) {
  rusage u{};
  getrusage(who, &u);
  return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) + double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

template <class Done>
bool turnEventsUntil(Done done, qint64 limitMs = kStepLimitMs) {
  QElapsedTimer timer;
  timer.start();
  while (!done()) {
    if (timer.elapsed() > limitMs) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  }
  return true;
}

// The event loop as the program runs it, asleep between events: a loop of
// processEvents() polling would cost more than the playing it measures.
void runEventLoopFor(int ms) {
  QEventLoop loop;
  QTimer::singleShot(ms, &loop, &QEventLoop::quit);
  loop.exec();
}

// The D1 stream's elementary file (for ffmpeg) and its frames (for the
// recorder); false when ffmpeg could not make it.
bool makeD1Stream(const std::string& streamPath, std::vector<qvtest::MediaFrame>& frames) {
  const qvtest::VideoFixture d1{"h264_d1", qvtest::VideoCodec::H264, 704, 576, kStreamSeconds, 1};
  if (qvtest::runProcess(qvtest::videoEncodeArgs(d1, streamPath)) != 0) return false;
  std::ifstream in(streamPath, std::ios::binary);
  const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  const std::vector<qvtest::AccessUnit> units = qvtest::splitAccessUnits(d1.codec, bytes);
  frames = qvtest::wrapVideo(units, {qvtest::videoEncodeType(d1.codec), d1.width, d1.height, qvtest::kFixtureFrameRate},
                             qvtest::FrameClock{1, qvtest::kFixtureTimeBaseUs});
  return !frames.empty();
}

// The children's processor time of sixteen ffmpeg decoders run at once,
// each decoding `pictures` pictures of the stream single-threaded, paced
// at the stream's rate when paced is set; -1 when one failed.
double sixteenDecoders(const std::string& streamPath, int pictures, bool paced) {
  std::vector<std::string> argv{"ffmpeg", "-hide_banner", "-nostdin", "-loglevel", "error", "-threads", "1"};
  if (paced) argv.push_back("-re");
  for (const char* a : {"-i", "", "-frames:v", "", "-f", "null", "-"}) argv.push_back(a);
  argv[argv.size() - 6] = streamPath;
  argv[argv.size() - 4] = std::to_string(pictures);
  const double before = processCpuSeconds(RUSAGE_CHILDREN);
  std::vector<qvtest::ChildProcess> decoders(kCpuWindows);
  for (qvtest::ChildProcess& d : decoders)
    if (!d.start(argv, qvtest::ChildOutput::Inherit)) return -1;
  for (qvtest::ChildProcess& d : decoders)
    if (d.wait() != 0) return -1;
  return processCpuSeconds(RUSAGE_CHILDREN) - before;
}

int picturesShown(const Widget_LocalPlayback& page, const lpptest::PictureProbe& probe) {
  int total = 0;
  for (int i = 0; i < kCpuWindows; ++i)
    total += probe.of(quintptr(page.getPlaybackWndByIndex(i)->videoArea()->winId())).count;
  return total;
}

void BM_SixteenD1WindowsAgainstDecodingAlone(benchmark::State& state) {
  qvtest::preparePageTests();
  QVPlayInitPlayLib(4, 0, nullptr);
  QVSessionState::setLoginType(QVSessionState::kAccountLogin);
  qvtest::TempDir dir;
  const std::string streamPath = dir.file("d1.h264");
  std::vector<qvtest::MediaFrame> frames;
  if (!makeD1Stream(streamPath, frames)) {
    state.SkipWithError("ffmpeg could not make the D1 stream");
    return;
  }
  LocalPlaybackBenchBed bed(kCpuDevice);
  QVLocalRecordFileInfoTable& table = bed.table;
  lpptest::PictureProbe& probe = bed.probe;

  std::vector<std::unique_ptr<qvChannelData>> channels;
  const QDate day(2026, 12, 16);
  for (int i = 0; i < kCpuWindows; ++i) {
    auto ch = std::make_unique<qvChannelData>();
    ch->m_ID = quint64(71 + i);
    ch->m_deviceID = kCpuDevice;
    ch->setTreeItemType(3);
    const QString path =
        QString::fromStdString(dir.file("20261216")) + QStringLiteral("/%1_0_cam_20261216100000.rf").arg(ch->m_ID);
    if (!lpptest::writeIndexedRecording(table, frames, path, ch->m_ID, kCpuDevice, QDateTime(day, QTime(10, 0), Qt::UTC))) {
      state.SkipWithError("the record files could not be written");
      return;
    }
    bed.ticks->ticked << ch.get();
    channels.push_back(std::move(ch));
  }
  {
    Widget_LocalPlayback page;
    page.resize(1600, 900);
    page.show();
    page.SetScreenLayout(kSixteenWindowLayout);
    page.calendar()->setSelectDate(day);
    page.searchCalendarRecFilesByMonth();
    turnEventsUntil([&] { return page.search()->mode() == QVLocalPlaybackSearch::Mode::Idle; });
    for (auto _ : state) {
      page.searchButton()->click();
      bool ok = turnEventsUntil([&] { return page.search()->mode() == QVLocalPlaybackSearch::Mode::Idle; });
      page.button("m_pBtnPlayAll")->click();
      // Every window has shown pictures; then a few seconds to settle.
      ok = ok && turnEventsUntil([&] {
        for (int i = 0; i < kCpuWindows; ++i)
          if (probe.of(quintptr(page.getPlaybackWndByIndex(i)->videoArea()->winId())).count == 0) return false;
        return true;
      });
      if (!ok) {
        state.SkipWithError("sixteen windows did not play within the limit");
        break;
      }
      runEventLoopFor(kWarmUpSeconds * 1000);
      const int picturesBefore = picturesShown(page, probe);
      const double cpuBefore = processCpuSeconds(RUSAGE_SELF);
      QElapsedTimer wall;
      wall.start();
      runEventLoopFor(kMeasureSeconds * 1000);
      const double playCpu = processCpuSeconds(RUSAGE_SELF) - cpuBefore;
      const double wallSeconds = double(wall.elapsed()) / 1000.0;
      const int pictures = picturesShown(page, probe) - picturesBefore;
      page.button("m_pBtnStopAll")->click();
      QCoreApplication::processEvents();

      // The same stream decoded alone, as many pictures: the elementary
      // stream written out again as often as needed (ffmpeg cannot loop a
      // raw stream), decoded by one ffmpeg as fast as it goes.
      const int loops = std::max(1, (pictures + int(frames.size()) - 1) / int(frames.size()));
      const std::string loopedPath = dir.file("d1_looped.h264");
      {
        std::ifstream in(streamPath, std::ios::binary);
        const std::string once{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        std::ofstream out(loopedPath, std::ios::binary | std::ios::trunc);
        for (int i = 0; i < loops; ++i) out << once;
      }
      const double childBefore = processCpuSeconds(RUSAGE_CHILDREN);
      const int code = qvtest::runProcess({"ffmpeg", "-hide_banner", "-nostdin", "-loglevel", "error", "-threads", "1",
                                           "-i", loopedPath, "-frames:v", std::to_string(pictures), "-f", "null", "-"});
      const double decodeCpu = processCpuSeconds(RUSAGE_CHILDREN) - childBefore;
      // And as the windows decode them: sixteen decoders at once, each at
      // the stream's rate, less what sixteen ffmpeg start-ups cost (measured
      // on one picture each).
      const int perDecoder = pictures / kCpuWindows;
      const double paced = sixteenDecoders(loopedPath, perDecoder, true);
      const double startUps = sixteenDecoders(loopedPath, 1, false);
      if (code != 0 || pictures <= 0 || decodeCpu <= 0 || paced <= 0 || startUps < 0) {
        state.SkipWithError("no pictures played, or ffmpeg failed to decode");
        break;
      }
      const double pacedCpu = std::max(1e-6, paced - startUps);
      state.counters["pictures_per_s"] = double(pictures) / wallSeconds;
      state.counters["play_cpu_ms_per_picture"] = 1000.0 * playCpu / pictures;
      state.counters["decode_cpu_ms_per_picture"] = 1000.0 * decodeCpu / pictures;
      state.counters["paced16_cpu_ms_per_picture"] = 1000.0 * pacedCpu / (perDecoder * kCpuWindows);
      state.counters["play_cores"] = playCpu / wallSeconds;
      state.counters["ratio_play_to_decode"] = playCpu / decodeCpu;
      state.counters["ratio_play_to_paced16"] = (playCpu / pictures) / (pacedCpu / (perDecoder * kCpuWindows));
    }
  }
}
BENCHMARK(BM_SixteenD1WindowsAgainstDecodingAlone)->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace
