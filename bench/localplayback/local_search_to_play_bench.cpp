// The local playback page from the click on Search to four windows playing:
// four channels' record files of a day (written by the player SDK's
// recorder, indexed in a temporary database), the day search through the
// database thread and the windows' preparation, Play all, and the first
// picture the real player hands to each of the four windows (measured by a
// renderer installed in the player instead of drawing). Prints
// milliseconds per round; the target is under 1 s.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QPushButton>
#include <QThread>
#include <memory>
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
#include "fixtures/MediaFixtures.h"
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
#include "support/TempDir.h"
#include "widgets/SSToolButton.h"
#include "widgets/calendar/QvCalendar.h"
#include "widgets/video/Widget_Video.h"

namespace {

constexpr int kBenchChannels = 4;
constexpr quint64 kBenchDevice = 5;
constexpr qint64 kRoundLimitMs = 20000;

// Turns the event loop until done holds or the limit passed; false then.
template <class Done>
bool turnUntil(Done done) {
  QElapsedTimer timer;
  timer.start();
  while (!done()) {
    if (timer.elapsed() > kRoundLimitMs) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  }
  return true;
}

void BM_LocalSearchToFourWindowsPlaying(benchmark::State& state) {
  qvtest::preparePageTests();
  QVPlayInitPlayLib(4, 0, nullptr);
  QVSessionState::setLoginType(QVSessionState::kAccountLogin);
  qvtest::TempDir dir;
  LocalPlaybackBenchBed bed(kBenchDevice);
  QVLocalRecordFileInfoTable& table = bed.table;
  lpptest::PictureProbe& probe = bed.probe;

  const std::vector<qvtest::MediaFrame> frames = qvtest::loadFrameFile(qvtest::fixturePath("h264_cif.qvframes"));
  std::vector<std::unique_ptr<qvChannelData>> channels;
  const QDate day(2026, 12, 15);
  for (int i = 0; i < kBenchChannels && !frames.empty(); ++i) {
    auto ch = std::make_unique<qvChannelData>();
    ch->m_ID = quint64(51 + i);
    ch->m_deviceID = kBenchDevice;
    ch->setTreeItemType(3);
    const QString path = QString::fromStdString(dir.file("20261215")) +
                         QStringLiteral("/%1_0_cam_2026121510%2.rf").arg(ch->m_ID).arg(i, 2, 10, QLatin1Char('0'));
    if (!lpptest::writeIndexedRecording(table, frames, path, ch->m_ID, kBenchDevice, QDateTime(day, QTime(10, i), Qt::UTC))) {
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
    page.calendar()->setSelectDate(day);
    page.searchCalendarRecFilesByMonth();
    turnUntil([&] { return page.search()->mode() == QVLocalPlaybackSearch::Mode::Idle; });
    qint64 totalNs = 0;
    int rounds = 0;
    for (auto _ : state) {
      QList<int> before;
      for (int i = 0; i < kBenchChannels; ++i)
        before << probe.of(quintptr(page.getPlaybackWndByIndex(i)->videoArea()->winId())).count;
      QElapsedTimer timer;
      timer.start();
      page.searchButton()->click();
      bool ok = turnUntil([&] { return page.search()->mode() == QVLocalPlaybackSearch::Mode::Idle; });
      page.button("m_pBtnPlayAll")->click();
      ok = ok && turnUntil([&] {
        for (int i = 0; i < kBenchChannels; ++i)
          if (probe.of(quintptr(page.getPlaybackWndByIndex(i)->videoArea()->winId())).count <= before.at(i))
            return false;
        return true;
      });
      totalNs += timer.nsecsElapsed();
      ++rounds;
      if (!ok) {
        state.SkipWithError("four windows did not play within the limit");
        break;
      }
      state.PauseTiming();
      page.button("m_pBtnStopAll")->click();
      QCoreApplication::processEvents();
      state.ResumeTiming();
    }
    if (rounds > 0) state.counters["ms_search_to_four_playing"] = double(totalNs) / 1e6 / rounds;
  }
}
BENCHMARK(BM_LocalSearchToFourWindowsPlaying)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace
