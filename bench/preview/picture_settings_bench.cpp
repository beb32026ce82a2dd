// Figures of the live cell's picture settings dialog, in-process on the
// offscreen platform against the device simulator (an IP camera of four
// channels, logged in through the real device object and its parameter
// worker): the pictures the dialog shows per second from the channel's own
// sub stream (target 4.5 to 5), and, while the brightness slider is dragged
// for 2 s (a step every 20 ms), the interface thread's heartbeat lateness
// (target p99 under 16 ms) and the colour sets that reach the device (at
// most one per 300 ms). Run once per frame rate of the simulator's sub
// stream (25 and 50 frame/s by default, or the rates given).
#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QJsonObject>
#include <QSlider>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "UiHeartbeat.h"
#include "core/capability/QVDevParamWrap.h"
#include "core/device/DeviceIteminfo.h"
#include "core/device/qvDevWrap.h"
#include "core/tree/qvChannelData.h"
#include "devsim/DevSimLog.h"
#include "devsim/DevSimServer.h"
#include "events/EventTypes.h"
#include "preview/PreviewTestSupport.h"
#include "previewextras/picture/PreviewVideoSetting.h"
#include "previewextras/picture/PreviewVideoSettingForm.h"
#include "sdk/play/QVPlay.h"
#include "wrapper/WrapperTestSupport.h"
#include "wrapper/qt/DevEventRecorder.h"
#include "wrapper/qt/devBase.h"

namespace {

constexpr uint16_t kParamSave = 216;

void runFor(int ms) {
  QEventLoop loop;
  QTimer::singleShot(ms, &loop, &QEventLoop::quit);
  loop.exec();
}

std::string cameraConfig(int fps) {
  const std::string rate = std::to_string(fps);
  return "[device]\ntype = 4\nname = Figures\nchannels = 4\n"
         "[main]\nwidth = 352\nheight = 288\nfps = " + rate + "\ngop = " + rate + "\n"
         "[sub]\nwidth = 352\nheight = 288\nfps = " + rate + "\ngop = " + rate + "\n"
         "[user admin]\npassword = admin123\nadmin = 1\n"
         "[devinfo]\nu32@432 = 134217728\n";
}

std::vector<uint64_t> colourSetTimes(devsim::DevSimServer& sim) {
  std::vector<uint64_t> at;
  for (const devsim::LogEntry& e : sim.Log().Snapshot())
    if (e.head.MsgType == kParamSave && e.head.MsgSubType == 508) at.push_back(e.timeMs);
  return at;
}

int runAt(int fps) {
  std::string error;
  auto sim = devsim::StartDevSimFromText(cameraConfig(fps), "127.0.0.1", 300000, error);
  if (!sim) {
    std::fprintf(stderr, "picture_settings_bench: %s\n", error.c_str());
    return 1;
  }
  previewtest::DeviceListScope devices;
  previewtest::RecordingServices services;
  DevEventRecorder rec;
  int loginTag = 0;
  devBase* sdk = devBase::createDev(QV_VENDOR_QV);
  const std::string login = wraptest::LoginJson("127.0.0.1", sim->Endpoint().port, "admin", "admin123");
  if (sdk->startConnect({&rec, &loginTag, login.c_str()}) != 0 ||
      rec.WaitForStatus(EVT_DEV_LOGIN_STATUS, "success", 60000) < 0) {
    std::fprintf(stderr, "picture_settings_bench: login failed\n");
    return 1;
  }
  DeviceIteminfo* device = devices.addDevice(1);
  QJsonObject info{{"PageControl2", 1 << 27}, {"UiType", 3}};
  device->m_paramWrap->init(4, info, 0);
  device->m_dev = sdk;
  qvChannelData* channel = devices.channel(1, 2);

  int exitCode = 0;
  {
    PreviewVideoSetting dialog;
    dialog.show();
    dialog.setChannel(sdk, channel);
    // The blocks in and the first pictures shown.
    QElapsedTimer wait;
    wait.start();
    while ((!dialog.closeAllowed() || dialog.picturesShown() == 0) && wait.elapsed() < 30000) runFor(50);
    if (dialog.picturesShown() == 0) {
      std::fprintf(stderr, "picture_settings_bench: no picture in the dialog\n");
      exitCode = 1;
    }
    // Pictures shown over 10 s.
    const int shownBefore = dialog.picturesShown();
    QElapsedTimer clock;
    clock.start();
    runFor(10000);
    const double perSecond = (dialog.picturesShown() - shownBefore) * 1000.0 / double(clock.elapsed());

    // A drag of the brightness slider for 2 s, a step every 20 ms.
    QSlider* slider = dialog.form()->mBrightnessSlider;
    const size_t setsBefore = colourSetTimes(*sim).size();
    UiHeartbeat beat;
    beat.start();
    QTimer drag;
    int steps = 0;
    QObject::connect(&drag, &QTimer::timeout, [&] {
      slider->setValue((slider->value() + 1) % (slider->maximum() + 1));
      ++steps;
    });
    drag.start(20);
    runFor(2000);
    drag.stop();
    runFor(700);
    beat.stop();
    std::vector<uint64_t> sets = colourSetTimes(*sim);
    sets.erase(sets.begin(), sets.begin() + long(setsBefore));
    uint64_t minGap = 0;
    for (size_t i = 1; i < sets.size(); ++i)
      minGap = i == 1 ? sets[i] - sets[i - 1] : std::min<uint64_t>(minGap, sets[i] - sets[i - 1]);
    std::printf("picture settings, sub stream %d frame/s: %.2f pictures shown per second (target 4.5 to 5); "
                "a 2 s drag of %d steps: %zu colour sets, closest two %llu ms apart (at most one per 300 ms); "
                "heartbeat %zu ticks of %d ms: lateness p50 %.2f ms p99 %.2f ms max %.2f ms (target p99 < 16 ms)\n",
                fps, perSecond, steps, sets.size(), static_cast<unsigned long long>(minGap), beat.lateMs().size(),
                UiHeartbeat::kTickMs, beat.percentileMs(0.5), beat.percentileMs(0.99), beat.percentileMs(1.0));
    std::fflush(stdout);
  }
  runFor(200);
  device->m_dev = nullptr;
  devBase::destroyDev(&sdk);
  return exitCode;
}

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  previewtest::prepare();
  QVPlayInitPlayLib(4, 0, nullptr);
  qvDevWrap::getDevWrap();
  std::vector<int> rates;
  for (int i = 1; i < argc; ++i) rates.push_back(std::atoi(argv[i]));
  if (rates.empty()) rates = {25, 50};
  int exitCode = 0;
  for (int fps : rates) exitCode |= runAt(fps);
  return exitCode;
}
