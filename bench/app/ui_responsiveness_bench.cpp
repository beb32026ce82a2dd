// Responsiveness of the interface thread while many devices log in at once.
// Simulated devices on loopback (one simulator each, own port); the devices
// are stored with their groups and put into the group tree, shown in an
// (offscreen) tree view as the main window shows it; then all of them are
// handed to the device list model together, which logs each in through its
// device object (first logins: each adds its channel rows and tree nodes);
// then all log out and log in again together, their channels known (the
// start-up's case). In each round a 10 ms heartbeat timer on the main thread
// records how late each tick fires, from the first login until every channel
// shows online plus a settling second. Prints the tick count, p50/p99/max lateness and the
// login times, and PASS/FAIL against the targets (p99 < 16 ms, max <
// 100 ms). Options: --devices N (16), --channels N (16), --no-view,
// --slow: also lists the event deliveries of the main thread that took 20 ms
// or more (receiver class, event type), to find where it blocks.
#include <QApplication>
#include <QThread>
#include <QElapsedTimer>
#include <QTimer>
#include <QTreeView>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/AppTestServices.h"
#include "app/QVAppStartup.h"
#include "core/CoreTestSupport.h"
#include "core/db/DataBaseWrap.h"
#include "core/device/DeviceIteminfo.h"
#include "core/device/QVEquipmentTable.h"
#include "core/services/Model_ServiceLocator.h"
#include "core/tree/qvTreeNodes.h"
#include "device/QVEquipmentModel.h"
#include "device/qvTreeModel.h"
#include "devsim/DevSimServer.h"
#include "support/qt/QtTestWait.h"

namespace {

constexpr int kTickMs = 10;
constexpr double kP99TargetMs = 16.0;
constexpr double kMaxTargetMs = 100.0;
constexpr int kLoginDeadlineMs = 60000;
constexpr int kSettleMs = 1000;

struct Options {
  int devices = 16;
  int channels = 16;
  bool view = true;
  bool slow = false;
};

Options parse(int argc, char** argv) {
  Options o;
  for (int i = 1; i < argc; ++i) {
    if (!std::strcmp(argv[i], "--devices") && i + 1 < argc) o.devices = std::max(1, std::atoi(argv[++i]));
    else if (!std::strcmp(argv[i], "--channels") && i + 1 < argc) o.channels = std::max(1, std::atoi(argv[++i]));
    else if (!std::strcmp(argv[i], "--no-view")) o.view = false;
    else if (!std::strcmp(argv[i], "--slow")) o.slow = true;
  }
  return o;
}

// How late each tick of a periodic main-thread timer fires: the gap since
// the previous tick beyond the interval.
class Heartbeat {
 public:
  Heartbeat() {
    m_timer.setTimerType(Qt::PreciseTimer);
    m_timer.setInterval(kTickMs);
    QObject::connect(&m_timer, &QTimer::timeout, [this] {
      const qint64 now = m_clock.nsecsElapsed();
      if (m_last >= 0) m_lateNs.push_back(std::max<qint64>(0, now - m_last - qint64(kTickMs) * 1000000));
      m_last = now;
    });
  }
  void start() {
    m_lateNs.clear();
    m_last = -1;
    m_clock.start();
    m_timer.start();
  }
  void stop() { m_timer.stop(); }
  std::vector<qint64> lateness() const { return m_lateNs; }

 private:
  QTimer m_timer;
  QElapsedTimer m_clock;
  qint64 m_last = -1;
  std::vector<qint64> m_lateNs;
};

// Times each outermost event delivery of the main thread and keeps the slow
// ones, when asked.
class TimedApplication : public QApplication {
 public:
  using QApplication::QApplication;
  struct Slow {
    qint64 atMs;
    double ms;
    double cpuMs;  // the main thread's own processor time in it
    QByteArray receiver;
    int type;
  };
  bool notify(QObject* receiver, QEvent* event) override {
    if (!m_timing || m_depth > 0 || QThread::currentThread() != thread()) return QApplication::notify(receiver, event);
    const QByteArray name = receiver->metaObject()->className();
    const int type = int(event->type());
    ++m_depth;
    QElapsedTimer t;
    t.start();
    const qint64 cpu0 = threadCpuNs();
    const bool done = QApplication::notify(receiver, event);
    const qint64 ns = t.nsecsElapsed();
    const qint64 cpu = threadCpuNs() - cpu0;
    --m_depth;
    if (ns >= 20000000) m_slow.push_back({m_clock.elapsed(), double(ns) / 1e6, double(cpu) / 1e6, name, type});
    return done;
  }
  void startTiming() {
    m_slow.clear();
    m_clock.start();
    m_timing = true;
  }
  void stopTiming() { m_timing = false; }
  const std::vector<Slow>& slow() const { return m_slow; }

 private:
  static qint64 threadCpuNs() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return qint64(ts.tv_sec) * 1000000000 + ts.tv_nsec;
  }
  bool m_timing = false;
  int m_depth = 0;
  QElapsedTimer m_clock;
  std::vector<Slow> m_slow;
};

double percentileMs(std::vector<qint64> v, double p) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  const size_t i = std::min(v.size() - 1, size_t(p * double(v.size() - 1) + 0.5));
  return double(v[i]) / 1e6;
}

QList<qvChannelData*> treeChannels(quint64 deviceId) {
  QList<qvChannelData*> channels;
  Model_ServiceLocator::service<qvTreeModel>()->getChsForDev(deviceId, channels, -1);
  return channels;
}

bool allOnline(const std::vector<DeviceIteminfo*>& devices, int channels) {
  for (DeviceIteminfo* dev : devices) {
    const QList<qvChannelData*> chs = treeChannels(dev->m_ID);
    if (chs.size() != channels) return false;
    for (qvChannelData* c : chs)
      if (c->m_previewStatus != qvChannelData::Online) return false;
  }
  return true;
}

int run(TimedApplication& app, const Options& o) {
  qvtest::TestDatabase db;
  installAppServices(db.wrap());
  int result = 2;
  {
    qvtest::AppStandIns standIns(db.wrap());
    qvtest::MainWindowStandIn window;
    Model_ServiceLocator registry;
    qvtest::startRegistry(registry, window);
    if (!qvtest::waitUntil([&] { return window.servicesReady > 0; }, 20000)) {
      std::fprintf(stderr, "the start-up did not finish\n");
      removeAppServices();
      return 2;
    }
    qvTreeModel* tree = Model_ServiceLocator::service<qvTreeModel>();
    QVEquipmentModel* list = Model_ServiceLocator::service<QVEquipmentModel>();

    std::unique_ptr<QTreeView> view;
    if (o.view) {
      view = std::make_unique<QTreeView>();
      view->setModel(tree);
      view->resize(400, 900);
      view->show();
      view->expandAll();
    }

    // The simulators, each with its own port, started before the clock runs.
    QElapsedTimer setup;
    setup.start();
    const std::string profile = "[device]\nchannels=" + std::to_string(o.channels) +
                                "\n[user admin]\npassword=devsim\nadmin=1\n";
    std::vector<std::unique_ptr<devsim::DevSimServer>> sims;
    for (int i = 0; i < o.devices; ++i) {
      std::string error;
      auto sim = devsim::StartDevSimFromText(profile, "127.0.0.1", 600000, error);
      if (!sim) {
        std::fprintf(stderr, "simulator %d: %s\n", i, error.c_str());
        removeAppServices();
        return 2;
      }
      sims.push_back(std::move(sim));
    }

    // The devices stored with their own groups and in the tree, not yet in
    // the device list (which logs in what it is given).
    std::vector<DeviceIteminfo*> devices;
    for (int i = 0; i < o.devices; ++i) {
      auto* dev = new DeviceIteminfo(true);
      dev->m_name = QStringLiteral("NVR %1").arg(i + 1, 2, 10, QLatin1Char('0'));
      dev->m_address = QString::fromStdString(sims[size_t(i)]->Endpoint().host);
      dev->m_port = sims[size_t(i)]->Endpoint().port;
      dev->m_user = QStringLiteral("admin");
      dev->m_password = QStringLiteral("devsim");
      auto* group = new qvGroupData;
      group->setTreeItemName(dev->m_name);
      group->m_parentID = qvTreeModel::kTopGroupId;
      qvtest::DbEventRecorder events;
      QVEquipmentTable(nullptr, db.wrap()).addDevice(*dev, *group, &events);
      if (!events.waitFor(1) || !events.events.at(0).ok || !tree->addGroup(group, false)) {
        std::fprintf(stderr, "device %d could not be stored\n", i);
        removeAppServices();
        return 2;
      }
      devices.push_back(dev);
    }
    if (view) view->expandAll();
    qvtest::waitUntil([] { return false; }, 300);
    const double setupMs = double(setup.elapsed());

    // One round: the heartbeat runs while `start` begins every login in one
    // go; it stops a settling second after every channel shows online.
    auto measure = [&](const char* label, const std::function<void(DeviceIteminfo*)>& start) {
      Heartbeat beat;
      beat.start();
      QElapsedTimer clock;
      clock.start();
      if (o.slow) app.startTiming();
      std::vector<double> startMs;
      for (DeviceIteminfo* dev : devices) {
        QElapsedTimer t;
        t.start();
        start(dev);
        startMs.push_back(double(t.nsecsElapsed()) / 1e6);
      }
      const qint64 burstMs = clock.elapsed();
      qint64 connectedMs = -1;
      const bool online = qvtest::waitUntil(
          [&] {
            if (connectedMs < 0 &&
                std::all_of(devices.begin(), devices.end(), [](DeviceIteminfo* d) { return d->m_connected; }))
              connectedMs = clock.elapsed();
            return connectedMs >= 0 && allOnline(devices, o.channels);
          },
          kLoginDeadlineMs);
      const qint64 onlineMs = clock.elapsed();
      qvtest::waitUntil([] { return false; }, kSettleMs);
      beat.stop();
      app.stopTiming();

      const std::vector<qint64> late = beat.lateness();
      const double p50 = percentileMs(late, 0.50);
      const double p99 = percentileMs(late, 0.99);
      const double max = late.empty() ? 0 : double(*std::max_element(late.begin(), late.end())) / 1e6;
      const bool pass = online && !late.empty() && p99 < kP99TargetMs && max < kMaxTargetMs;
      std::printf("%s\n", label);
      std::printf("  logins started in %lld ms; all connected at %lld ms; all channels online at %s ms\n",
                  static_cast<long long>(burstMs), static_cast<long long>(connectedMs),
                  online ? std::to_string(onlineMs).c_str() : "(not within 60000)");
      std::printf("  heartbeat %d ms: ticks=%zu lateness p50=%.2f ms p99=%.2f ms max=%.2f ms\n", kTickMs,
                  late.size(), p50, p99, max);
      std::printf("  target p99 < %.0f ms, max < %.0f ms: %s\n", kP99TargetMs, kMaxTargetMs,
                  pass ? "PASS" : "FAIL");
      if (o.slow) {
        std::printf("  per device, the start call ms:");
        for (double ms : startMs) std::printf(" %.1f", ms);
        std::printf("\n");
        for (const auto& s : app.slow())
          std::printf("  slow delivery at %lld ms: %.1f ms (%.1f ms on the processor), %s, event %d\n",
                      static_cast<long long>(s.atMs), s.ms, s.cpuMs, s.receiver.constData(), s.type);
      }
      std::fflush(stdout);
      return pass;
    };

    std::printf("ui_responsiveness devices=%d channels=%d view=%s setup_ms=%.0f\n", o.devices, o.channels,
                o.view ? "yes" : "no", setupMs);
    // New devices: the device list logs each in, and the first login adds
    // its channel rows and tree nodes.
    const bool first = measure("first login of new devices (device list add):",
                               [&](DeviceIteminfo* dev) { list->addDeviceInfo(dev); });
    // The same devices again, their channels known: the start-up's case.
    for (DeviceIteminfo* dev : devices) dev->logout();
    const bool down = qvtest::waitUntil(
        [&] {
          return std::all_of(sims.begin(), sims.end(), [](const auto& sim) { return sim->MainConnections() == 0; });
        },
        20000);
    const bool again = down && measure("login again of known devices:", [](DeviceIteminfo* dev) { dev->login(true); });
    result = first && again ? 0 : 1;

    for (DeviceIteminfo* dev : devices) dev->logout();
    view.reset();
  }
  removeAppServices();
  return result;
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  TimedApplication app(argc, argv);
  return run(app, parse(argc, argv));
}
