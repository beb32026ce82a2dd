// The LAN search's side of a large network: 1,000 scripted device answers
// (with every tenth one repeated, as devices answer more than once) read,
// checked and kept by the duplicate rule, put into the result model and
// shown, sorted, in an offscreen table with the row delegate painting its
// buttons. The figure is the time from the first answer to the painted
// table; the parts show what reading, keeping and showing cost. A second
// figure takes the same answers through the search tab itself, as posted
// result events of a scripted search, to the table shown at the search's end.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QLoggingCategory>
#include <QTableView>
#include <memory>
#include <vector>

#include "core/services/QVTextSource.h"
#include "core/services/ServiceRegistry.h"
#include "device/search/DevinceInfo.h"
#include "device/search/FoundDeviceJson.h"
#include "device/search/FoundDeviceList.h"
#include "device/search/QVOnlineDevicesDelegate.h"
#include "device/search/QVLanSearchApi.h"
#include "device/search/QVOnlineDevicesModel.h"
#include "device/search/Widget_Device_Online.h"
#include "events/CustomEvents.h"
#include "events/EventTypes.h"

namespace {

constexpr int kAnswers = 1000;

std::vector<QByteArray> answers() {
  std::vector<QByteArray> out;
  for (int i = 0; i < kAnswers; ++i) {
    const int device = i % 10 == 9 ? i - 1 : i;  // a repeat of the previous device
    out.push_back(QStringLiteral("{\"ip\":\"10.%1.%2.%3\",\"netmask\":\"255.255.0.0\",\"gateway\":\"10.%1.0.1\","
                                 "\"dns1\":\"10.0.0.53\",\"dns2\":\"\",\"media port\":34567,\"web port\":80,"
                                 "\"network mode\":\"static\",\"device type\":\"IPC\",\"device type ull\":7,"
                                 "\"device version\":\"V4.02\",\"device name\":\"%4\",\"mac addr\":\"00:12:34:00:%5:%6\","
                                 "\"channel number\":4,\"analogy channel number\":0,\"p2p id\":\"P2P%7\"}")
                      .arg(device / 65536)
                      .arg(device / 256 % 256)
                      .arg(device % 256)
                      .arg(device % 3 ? QStringLiteral("Camera %1").arg(device) : QString())
                      .arg(device / 256, 2, 16, QLatin1Char('0'))
                      .arg(device % 256, 2, 16, QLatin1Char('0'))
                      .arg(device, 8, 10, QLatin1Char('0'))
                      .toUtf8());
  }
  return out;
}

void BM_ThousandAnswersToTheShownTable(benchmark::State& state) {
  const std::vector<QByteArray> texts = answers();
  // The repeats are logged one line each; the figure leaves the log out.
  QLoggingCategory::setFilterRules(QStringLiteral("qv.device.search.debug=false"));
  setTextLookup([](int id) { return id == 606 ? QStringLiteral("Device %1") : QStringLiteral("#%1").arg(id); });
  unsigned nullDeviceCounter = 1;
  double readMs = 0, keepMs = 0, showMs = 0;
  int rows = 0;
  for (auto _ : state) {
    QVOnlineDevicesModel model;
    QVOnlineDevicesDelegate delegate;
    QTableView view;
    view.setModel(&model);
    view.setItemDelegate(&delegate);
    view.verticalHeader()->hide();
    view.resize(1200, 800);
    view.show();
    QApplication::processEvents();
    std::vector<std::unique_ptr<DevinceInfo>> owned;
    QList<DevinceInfo*> kept;

    QElapsedTimer clock;
    clock.start();
    qint64 read = 0;
    for (const QByteArray& text : texts) {
      QElapsedTimer part;
      part.start();
      auto record = std::make_unique<DevinceInfo>();
      const bool device = readFoundDevice(text, 0, *record) == FoundText::Device;
      read += part.nsecsElapsed();
      if (device && keepFoundDevice(record.get(), kept, nullDeviceCounter)) {
        model.addDevice(record.get());
        owned.push_back(std::move(record));
      }
    }
    const qint64 kept_at = clock.nsecsElapsed();
    model.updateModel();
    view.viewport()->repaint();
    QApplication::processEvents();
    const qint64 shown_at = clock.nsecsElapsed();
    readMs += read / 1e6;
    keepMs += (kept_at - read) / 1e6;
    showMs += (shown_at - kept_at) / 1e6;
    rows = model.rowCount();
    model.clearModel();
  }
  setTextLookup(nullptr);
  if (rows != kAnswers - kAnswers / 10) state.SkipWithError("wrong number of rows");
  const double n = double(state.iterations());
  state.counters["rows"] = rows;
  state.counters["read_ms"] = readMs / n;
  state.counters["keep_and_add_ms"] = keepMs / n;
  state.counters["sort_and_paint_ms"] = showMs / n;
}
BENCHMARK(BM_ThousandAnswersToTheShownTable)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

// A search that only notes where its results go; the benchmark posts them.
class PostedSearch : public QVLanSearchApi {
 public:
  void* startSearch(const QByteArray&, QObject* receiver, void* context) override {
    m_receiver = receiver;
    m_context = context;
    return this;
  }
  void stopSearch(void** handle) override { *handle = nullptr; }
  int modifyFound(void*, const QByteArray&) override { return -1; }
  void post(const char* text) {
    QCoreApplication::postEvent(m_receiver, new QDevDataEvent(EVT_DEV_SEARCH_RESULT, text, m_context));
  }

 private:
  QObject* m_receiver = nullptr;
  void* m_context = nullptr;
};

void BM_ThousandAnswersThroughTheSearchTab(benchmark::State& state) {
  const std::vector<QByteArray> texts = answers();
  QLoggingCategory::setFilterRules(QStringLiteral("qv.device.search.debug=false"));
  setTextLookup([](int id) { return id == 606 ? QStringLiteral("Device %1") : QStringLiteral("#%1").arg(id); });
  auto search = std::make_shared<PostedSearch>();
  ServiceRegistry::instance().install<QVLanSearchApi>(std::static_pointer_cast<QVLanSearchApi>(search));
  int rows = 0;
  {
    Widget_Device_Online page;
    page.resize(1200, 800);
    page.show();
    QApplication::processEvents();
    for (auto _ : state) {
      page.refresh();
      for (const QByteArray& text : texts) search->post(text.constData());
      search->post(nullptr);
      QCoreApplication::sendPostedEvents(&page);
      page.repaint();
      QApplication::processEvents();
      rows = QVOnlineDevicesModel::getOnlineDeviceModel()->rowCount();
    }
  }
  ServiceRegistry::instance().remove<QVLanSearchApi>();
  setTextLookup(nullptr);
  if (rows != kAnswers - kAnswers / 10) state.SkipWithError("wrong number of rows");
  state.counters["rows"] = rows;
}
BENCHMARK(BM_ThousandAnswersThroughTheSearchTab)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

}  // namespace
