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
#include <QElapsedTimer>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "BenchHeartbeat.h"
#include "SimDeviceBed.h"
#include "core/device/DeviceIteminfo.h"
#include "device/models/QVEquipmentModel.h"
#include "support/qt/QtTestWait.h"

namespace {

using qvbench::TimedApplication;

constexpr int kTickMs = 10;
constexpr double kP99TargetMs = 16.0;
constexpr double kMaxTargetMs = 100.0;
constexpr int kLoginDeadlineMs = 60000;
constexpr int kSettleMs = 1000;

struct Options {
  qvbench::SimDeviceBedOptions bed;
  bool slow = false;
};

Options parse(int argc, char** argv) {
  Options o;
  for (int i = 1; i < argc; ++i) qvbench::takeBedArgument(argc, argv, i, o.bed, o.slow);
  return o;
}

int run(TimedApplication& app, const Options& o) {
  qvbench::SimDeviceBed bed(o.bed);
  if (!bed.start()) return 2;
  const std::vector<DeviceIteminfo*>& devices = bed.devices();

  // One round: the heartbeat runs while `start` begins every login in one
  // go; it stops a settling second after every channel shows online.
  auto measure = [&](const char* label, const std::function<void(DeviceIteminfo*)>& start) {
    qvbench::HeartbeatRun beat(app, kTickMs, o.slow);
    beat.start();
    QElapsedTimer clock;
    clock.start();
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
          return connectedMs >= 0 && bed.allOnline();
        },
        kLoginDeadlineMs);
    const qint64 onlineMs = clock.elapsed();
    qvtest::waitUntil([] { return false; }, kSettleMs);
    beat.stop();

    const bool pass = online && beat.ticks() > 0 && beat.p99Ms() < kP99TargetMs && beat.maxMs() < kMaxTargetMs;
    std::printf("%s\n", label);
    std::printf("  logins started in %lld ms; all connected at %lld ms; all channels online at %s ms\n",
                static_cast<long long>(burstMs), static_cast<long long>(connectedMs),
                online ? std::to_string(onlineMs).c_str() : "(not within 60000)");
    beat.print("");
    std::printf("  target p99 < %.0f ms, max < %.0f ms: %s\n", kP99TargetMs, kMaxTargetMs,
                pass ? "PASS" : "FAIL");
    if (o.slow) {
      std::printf("  per device, the start call ms:");
      for (double ms : startMs) std::printf(" %.1f", ms);
      std::printf("\n");
      app.printSlow();
    }
    std::fflush(stdout);
    return pass;
  };

  std::printf("ui_responsiveness devices=%d channels=%d view=%s setup_ms=%.0f\n", o.bed.devices, o.bed.channels,
              o.bed.view ? "yes" : "no", bed.setupMs());
  // New devices: the device list logs each in, and the first login adds
  // its channel rows and tree nodes.
  QVEquipmentModel* list = bed.list();
  const bool first = measure("first login of new devices (device list add):",
                             [&](DeviceIteminfo* dev) { list->addDeviceInfo(dev); });
  // The same devices again, their channels known: the start-up's case.
  const bool down = bed.logoutAll();
  const bool again = down && measure("login again of known devices:", [](DeviceIteminfo* dev) { dev->login(true); });
  return first && again ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  TimedApplication app(argc, argv);
  return run(app, parse(argc, argv));
}
