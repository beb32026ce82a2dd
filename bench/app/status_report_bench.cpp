// Status reports under load. Simulated devices (one simulator each, on its
// own loopback address from 127.0.0.10) push their all-status report on a
// timer, 100 per second each by default, to the client, whose devices log
// in through the device list with their channels in the group tree (shown
// in an offscreen tree view). Once every channel shows online, the reports
// run for 60 s while a 10 ms heartbeat timer on the main thread records how
// late each tick fires; then the simulators pause their reports and the
// client gets up to 30 s to handle what is on its way. Prints the reports
// the simulators sent and the device objects handled (every one must be),
// how long the client needed after the pause, the processor time of the
// interface thread and of the process, the heartbeat's p50/p99/max lateness
// during the load, and PASS/FAIL against the targets (all handled,
// p99 < 16 ms). Options: --devices N (16), --channels N (16), --rate N (100
// per second and device), --seconds N (60), --no-view, --slow (the main
// thread's event deliveries of 20 ms or more).
#include <QElapsedTimer>
#include <QObject>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "BenchHeartbeat.h"
#include "SimDeviceBed.h"
#include "core/device/DeviceIteminfo.h"
#include "device/models/QVEquipmentModel.h"
#include "devsim/DevSimServer.h"
#include "support/qt/QtTestWait.h"

namespace {

using qvbench::TimedApplication;

constexpr int kTickMs = 10;
constexpr double kP99TargetMs = 16.0;
constexpr int kLoginDeadlineMs = 60000;
constexpr int kDrainDeadlineMs = 30000;
constexpr int kSettleMs = 1000;
constexpr quint16 kAllStatus = 610;

struct Options {
  qvbench::SimDeviceBedOptions bed;
  bool slow = false;
  int rate = 100;
  int seconds = 60;
};

Options parse(int argc, char** argv) {
  Options o;
  for (int i = 1; i < argc; ++i) {
    if (qvbench::takeBedArgument(argc, argv, i, o.bed, o.slow)) continue;
    if (!std::strcmp(argv[i], "--rate") && i + 1 < argc) o.rate = std::max(1, std::min(1000, std::atoi(argv[++i])));
    else if (!std::strcmp(argv[i], "--seconds") && i + 1 < argc) o.seconds = std::max(1, std::atoi(argv[++i]));
  }
  return o;
}

double cpuSeconds(clockid_t clock) {
  timespec ts{};
  clock_gettime(clock, &ts);
  return double(ts.tv_sec) + double(ts.tv_nsec) / 1e9;
}

unsigned long long pushedReports(qvbench::SimDeviceBed& bed, const char* change = nullptr) {
  unsigned long long total = 0;
  for (size_t i = 0; i < bed.simCount(); ++i) {
    const std::string reply = bed.sim(i).Command(change ? std::string("status-reports ") + change : "status-reports");
    const size_t at = reply.find("pushed=");
    if (at != std::string::npos) total += std::stoull(reply.substr(at + 7));
  }
  return total;
}

int run(TimedApplication& app, const Options& o) {
  qvbench::SimDeviceBedOptions bedOptions = o.bed;
  bedOptions.ownAddresses = true;
  bedOptions.simExtra = "[reports]\nstatus_interval_ms = " + std::to_string(std::max(1, 1000 / o.rate)) + "\n";
  qvbench::SimDeviceBed bed(bedOptions);
  if (!bed.start()) return 2;
  const std::vector<DeviceIteminfo*>& devices = bed.devices();

  // Handled: the device object has taken the report into its capability
  // model and announced it.
  unsigned long long handled = 0;
  for (DeviceIteminfo* dev : devices)
    QObject::connect(dev, &DeviceIteminfo::AlarmRptSgl, [&handled](quint16 kind, void*, quint32) {
      if (kind == kAllStatus) ++handled;
    });

  // Logged in without reports first: the load starts once all is shown.
  pushedReports(bed, "off");
  if (!bed.loginAll(kLoginDeadlineMs)) return 2;
  const unsigned long long before = pushedReports(bed);
  handled = 0;

  qvbench::HeartbeatRun beat(app, kTickMs, o.slow);
  beat.start();
  const double mainCpu0 = cpuSeconds(CLOCK_THREAD_CPUTIME_ID), processCpu0 = cpuSeconds(CLOCK_PROCESS_CPUTIME_ID);
  pushedReports(bed, "on");
  qvtest::waitUntil([] { return false; }, o.seconds * 1000);
  pushedReports(bed, "off");
  const double mainCpu = cpuSeconds(CLOCK_THREAD_CPUTIME_ID) - mainCpu0;
  const double processCpu = cpuSeconds(CLOCK_PROCESS_CPUTIME_ID) - processCpu0;
  beat.stop();
  const unsigned long long sentAtPause = pushedReports(bed) - before;

  // What was on its way when the reports paused.
  QElapsedTimer drain;
  drain.start();
  unsigned long long sent = sentAtPause;
  const bool all = qvtest::waitUntil(
      [&] {
        sent = pushedReports(bed) - before;
        return handled >= sent;
      },
      kDrainDeadlineMs);
  const qint64 drainMs = drain.elapsed();
  // A simulator counts a report once its send returned, which may follow
  // the client's handling of it by a moment.
  qvtest::waitUntil(
      [&] {
        sent = pushedReports(bed) - before;
        return sent >= handled;
      },
      kSettleMs);

  const bool pass = all && handled == sent && beat.ticks() > 0 && beat.p99Ms() < kP99TargetMs;
  std::printf("status_reports devices=%d channels=%d rate=%d/s seconds=%d view=%s setup_ms=%.0f\n", o.bed.devices,
              o.bed.channels, o.rate, o.seconds, o.bed.view ? "yes" : "no", bed.setupMs());
  std::printf("  reports sent %llu (%.0f per second), handled %llu (%.1f %%); the last handled %s ms after the pause\n",
              sent, double(sent) / o.seconds, handled, sent ? 100.0 * double(handled) / double(sent) : 0.0,
              all ? std::to_string(drainMs).c_str() : "(not within 30000)");
  std::printf("  processor during the load: interface thread %.1f %%, whole process (simulators included) %.1f %% of one core\n",
              100.0 * mainCpu / o.seconds, 100.0 * processCpu / o.seconds);
  beat.print(" during the load");
  std::printf("  target all handled, p99 < %.0f ms: %s\n", kP99TargetMs, pass ? "PASS" : "FAIL");
  app.printSlow();
  std::fflush(stdout);
  return pass ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  TimedApplication app(argc, argv);
  return run(app, parse(argc, argv));
}
