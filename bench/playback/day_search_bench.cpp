// The playback page's day search of 16 checked channels that recorded 2,000
// times each (a day of 40 s recordings): from the click on Search, through
// the device object's reply events (one per recording and an end marker per
// search, posted to the page's search as the device layer posts them), the
// clipping and the rows of the time line, to the time line drawn with all
// 32,000 entries. Prints milliseconds per search; the target is under 2 s.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QMap>
#include <QPushButton>
#include <memory>
#include <vector>

#include "core/device/DeviceIteminfo.h"
#include "core/services/QVServiceApis.h"
#include "core/services/QVTextSource.h"
#include "core/services/ServiceRegistry.h"
#include "core/tree/qvChannelData.h"
#include "playback/page/Widget_Playback.h"
#include "playback/search/RecordSearch.h"
#include "playback/support/FakeDevBase.h"
#include "playback/timeline/Widget_Playback_TimeCtrl.h"
#include "settings/GlobalArg.h"
#include "settings/QVSessionState.h"
#include "support/qt/TemporaryHome.h"
#include "ui_Widget_Playback.h"
#include "widgets/calendar/QvCalendar.h"

namespace {

constexpr int kChannels = 16;
constexpr int kRecordsPerChannel = 2000;
constexpr quint64 kDeviceId = 7;

// One device with 16 channels, all checked, every right granted.
class Services : public QVDeviceListApi, public QVUserRightApi, public QVPlaybackChecksApi {
 public:
  Services() {
    device.m_ID = kDeviceId;
    device.m_dev = &sdk;
    for (int no = 0; no < kChannels; ++no) {
      auto ch = std::make_unique<qvChannelData>();
      ch->m_deviceID = kDeviceId;
      ch->m_no = quint64(no);
      ch->m_ID = quint64(100 + no);
      ch->setTreeItemType(3);
      channels.push_back(std::move(ch));
    }
  }
  ~Services() override { device.m_dev = nullptr; }
  void InitData(QObject*) override {}
  void InitListParam() override {}
  void LoginAllDevice() override {}
  DeviceIteminfo* deviceById(quint64 id) const override {
    return id == kDeviceId ? const_cast<DeviceIteminfo*>(&device) : nullptr;
  }
  QMap<quint64, DeviceIteminfo*> deviceMap() const override { return {{kDeviceId, deviceById(kDeviceId)}}; }
  void sendDevConnectStatus(quint64) override {}
  bool isPermissionChannelLocalRecordSchedule(qvChannelData*) const override { return true; }
  bool isPermissionChannelPlayback(qvChannelData*) const override { return true; }
  bool isPermissionChannelDownRecord(qvChannelData*) const override { return true; }
  QList<qvChannelData*> playbackCheckList() const override {
    QList<qvChannelData*> out;
    for (const auto& ch : channels) out << ch.get();
    return out;
  }

  FakeDevBase sdk;
  DeviceIteminfo device{true};
  std::vector<std::unique_ptr<qvChannelData>> channels;
};

// The device's answers to every day search it has open: the channel's
// recordings of the day, then the end marker.
void answerDaySearches(FakeDevBase& sdk, const QString& day) {
  for (const FakeDevBase::Opened& o : sdk.opened()) {
    if (o.name != QStringLiteral("searchRecordByDay") || !o.open) continue;
    for (int i = 0; i < kRecordsPerChannel; ++i) {
      const int begin = i * 43;
      const QTime from = QTime(0, 0).addSecs(begin);
      const QTime to = QTime(0, 0).addSecs(begin + 40);
      sdk.postDayFile(o.handle, i,
                      day + QLatin1Char(' ') + from.toString(QStringLiteral("hh:mm:ss")) + QStringLiteral(" - ") + day +
                          QLatin1Char(' ') + to.toString(QStringLiteral("hh:mm:ss")),
                      1u << 20, (i % 7 == 0) ? 2 : 1);
    }
    sdk.postDayEnd(o.handle);
  }
}

void BM_DaySearchToDrawnTimeLine(benchmark::State& state) {
  static qvtest::TemporaryHome home;
  *GlobalArg::supportPlayBackWnd() = 16;
  // Texts by id, with room for the window number of the window titles.
  setTextLookup([](int id) { return QStringLiteral("T") + QString::number(id) + QStringLiteral(" %1"); });
  auto services = std::make_shared<Services>();
  ServiceRegistry& registry = ServiceRegistry::instance();
  registry.install<QVDeviceListApi>(std::shared_ptr<QVDeviceListApi>(services, services.get()));
  registry.install<QVUserRightApi>(std::shared_ptr<QVUserRightApi>(services, services.get()));
  registry.install<QVPlaybackChecksApi>(std::shared_ptr<QVPlaybackChecksApi>(services, services.get()));
  QVSessionState::setLoginType(0);
  {
    Widget_Playback page;
    page.resize(1600, 900);
    page.show();
    QCoreApplication::processEvents();
    page.calendar()->setRecordFlag(*page.calendar()->getSelectDate());
    const QString day = page.calendar()->getSelectDate()->toString(QStringLiteral("yyyy-MM-dd"));
    Widget_Playback_TimeCtrl* line = page.timeCtrl();
    QImage image(line->size(), QImage::Format_ARGB32_Premultiplied);
    qint64 totalNs = 0;
    int entries = 0;
    for (auto _ : state) {
      QElapsedTimer timer;
      timer.start();
      page.form()->m_pBtnSearch->click();
      answerDaySearches(services->sdk, day);
      while (page.recordSearch()->isRunning()) QCoreApplication::processEvents();
      line->render(&image);
      benchmark::DoNotOptimize(image.constBits());
      totalNs += timer.nsecsElapsed();
      entries = 0;
      for (int w = 0; w < kChannels; ++w) entries += line->getAllRecFilesCount(w);
      if (entries != kChannels * kRecordsPerChannel) {
        state.SkipWithError("the time line does not hold every recording");
        break;
      }
    }
    state.counters["ms_per_search"] =
        static_cast<double>(totalNs) / 1e6 / static_cast<double>(std::max<benchmark::IterationCount>(1, state.iterations()));
    state.counters["entries"] = entries;
  }
  QCoreApplication::sendPostedEvents();
  registry.remove<QVPlaybackChecksApi>();
  registry.remove<QVUserRightApi>();
  registry.remove<QVDeviceListApi>();
  setTextLookup(nullptr);
}
BENCHMARK(BM_DaySearchToDrawnTimeLine)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

}  // namespace
