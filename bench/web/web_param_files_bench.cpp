// The camera parameter export of a web page at its largest: 16 channels of
// 393216 bytes (384 KiB) each, read from the device simulator (in this
// process, on loopback) through the page host's worker into a temporary
// folder, while the interface thread's heartbeat (10 ms ticks) runs. Prints
// for each of three rounds the export's time (request to the final
// "Success" message) and the heartbeat's lateness p50, p99 and max, against
// the target p99 < 16 ms; exit code 0 always (a benchmark never fails a
// build). --slow lists the interface thread's deliveries of 20 ms or more.
#include <QDir>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "app/BenchHeartbeat.h"
#include "core/device/DeviceIteminfo.h"
#include "core/device/qvDevWrap.h"
#include "core/sim/SimDevice.h"
#include "support/qt/QtTestWait.h"
#include "web/RecordingWebView.h"
#include "web/host/qvWebConext.h"
#include "web/host/qvWebPage.h"

namespace {

constexpr int kChannels = 16;
constexpr int kRounds = 3;
constexpr int kTickMs = 10;
constexpr int kDeadlineMs = 300000;  // a hang detector
constexpr double kP99TargetMs = 16.0;

const char* const kConfig =
    "[device]\nname = ParamFiles\nchannels = 16\n[login]\nprofile = srp\n"
    "[user admin]\npassword = admin1\nadmin = 1\n"
    "[ipc_param]\nbytes = 393216\n";

// Whether a message sent to the page is the export's final one.
bool finished(const QList<QVariant>& sent) {
  const QJsonObject message = QJsonDocument::fromJson(sent.at(0).toString().toUtf8()).object();
  return message.value("MainType").toInt() == 55 && message.value("Data").toObject().contains("Success");
}

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  bool slow = false;
  for (int i = 1; i < argc; ++i) slow = slow || std::strcmp(argv[i], "--slow") == 0;
  qvbench::TimedApplication app(argc, argv);
  QTemporaryDir folder;
  auto device = std::make_unique<DeviceIteminfo>(false);
  device->m_user = QStringLiteral("admin");
  device->m_password = QStringLiteral("admin1");
  qvtest::SimDevice sim;
  RecordingWebView* view = nullptr;
  auto page = std::make_unique<qvWebPage>(nullptr, RecordingWebView::maker(&view));
  if (!folder.isValid() || !sim.startSimDevice(kConfig, device.get())) {
    std::printf("web camera parameter export: the simulator did not start\n");
    return 0;
  }
  device->m_connStatus = 1;
  page->setDev(device.get());
  page->startPage(0, QStringLiteral("NORMAL"), QStringLiteral("ENU"));
  page->setPathChooser([&](qvWebPage::PathChoice, const QString&, const QString&) { return folder.path(); });
  QSignalSpy sent(view->bridge(), &qvWebConext::sendToWebData);
  view->bridge()->recvJsonData(QStringLiteral(R"({"msgID":54,"SubType":55,"Data":{"ID":0}})"));
  const QString handle = sent.isEmpty() ? QString()
                                        : QJsonDocument::fromJson(sent.last().at(0).toString().toUtf8())
                                              .object().value("Data").toObject().value("Path").toString();
  QJsonArray channels, names;
  for (int c = 1; c <= kChannels; ++c) {
    channels.append(c);
    names.append(QStringLiteral("IPC_CH%1.bin").arg(c));
  }
  const QString request = QString::fromUtf8(
      QJsonDocument(QJsonObject{{"msgID", 139}, {"SubType", 140},
                                {"Data", QJsonObject{{"Channel", channels}, {"filePath", handle}, {"fileName", names}}}})
          .toJson(QJsonDocument::Compact));

  std::printf("web camera parameter export: %d channels of %d bytes into a local folder\n", kChannels, 393216);
  for (int round = 1; round <= kRounds; ++round) {
    sent.clear();
    qvbench::HeartbeatRun beat(app, kTickMs, slow);
    beat.start();
    QElapsedTimer clock;
    clock.start();
    view->bridge()->recvJsonData(request);
    const bool done = qvtest::waitUntil([&] {
      for (const QList<QVariant>& s : sent)
        if (finished(s)) return true;
      return false;
    }, kDeadlineMs);
    const qint64 ms = clock.elapsed();
    beat.stop();
    int written = 0;
    for (int c = 1; c <= kChannels; ++c)
      if (QFileInfo(QDir(folder.path()).filePath(QStringLiteral("IPC_CH%1.bin").arg(c))).size() == 393216) ++written;
    std::printf("round %d: %s in %lld ms (%.1f ms a channel), %d of %d files whole\n", round,
                done ? "exported" : "NOT FINISHED", static_cast<long long>(ms), double(ms) / kChannels, written,
                kChannels);
    beat.print(" during the export",
               beat.p99Ms() < kP99TargetMs ? " (target p99 < 16 ms: PASS)" : " (target p99 < 16 ms: FAIL)");
    if (slow) app.printSlow();
    std::fflush(stdout);
  }
  if (qvDevWrap* worker = qvDevWrap::existingDevWrap()) worker->dropDevice(sim.handle());
  page.reset();
  sim.stopSimDevice(device.get());
  return 0;
}
