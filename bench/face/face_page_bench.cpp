// A device's face page over a device simulator (in this process, on
// 127.0.0.1, four channels, 75 faces of today) through a real device object
// and its face channel: the Search click until the 30 result tiles are
// drawn (target under 1 s), a page change (Next, then First) until the
// page's tiles are drawn (target under 500 ms), and the lateness of a 10 ms
// heartbeat timer on the interface thread while the pages fill (target p99
// under 16 ms). Prints each figure's median and worst over the rounds and
// PASS/FAIL against the targets. Options: --rounds N (10), --slow.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonObject>
#include <QPushButton>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "BenchHeartbeat.h"
#include "core/capability/QVDevParamWrap.h"
#include "core/device/DeviceIteminfo.h"
#include "core/services/ServiceRegistry.h"
#include "core/sim/SimDevice.h"
#include "core/tree/qvChannelData.h"
#include "devsim/DevSimServer.h"
#include "face/page/QVFaceID.h"
#include "face/page/QVFaceIDForm.h"
#include "face/service/FaceOperateObj.h"
#include "face/store/DiskThreadWrap.h"
#include "face/widgets/FaceWidgetTestSupport.h"
#include "face/widgets/QVSearchPicWidget.h"
#include "support/qt/PaintCounter.h"
#include "support/qt/QtTestWait.h"
#include "widgets/SSToolButton.h"
#include "wrapper/qt/DevEventRecorder.h"
#include "wrapper/qt/devBase.h"

using qvbench::TimedApplication;

namespace {

constexpr int kTickMs = 10;
constexpr double kSearchTargetMs = 1000.0;
constexpr double kPageTargetMs = 500.0;
constexpr double kP99TargetMs = 16.0;
constexpr int kChannels = 4;
constexpr int kWaitMs = 20000;

struct Options {
  int rounds = 10;
  bool slow = false;
};

Options parse(int argc, char** argv) {
  Options o;
  for (int i = 1; i < argc; ++i) {
    if (!std::strcmp(argv[i], "--rounds") && i + 1 < argc) o.rounds = std::max(1, std::atoi(argv[++i]));
    if (!std::strcmp(argv[i], "--slow")) o.slow = true;
  }
  return o;
}

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0.0 : v[v.size() / 2];
}
double worst(const std::vector<double>& v) { return v.empty() ? 0.0 : *std::max_element(v.begin(), v.end()); }

int run(TimedApplication& app, const Options& o) {
  std::string error;
  auto sim = devsim::StartDevSimFromText("[device]\nchannels=4\n[user admin]\npassword=admin1\nadmin=1\n"
                                         "[devinfo]\nu32@552 = 128\n",
                                         "127.0.0.1", 600000, error);
  if (!sim) {
    std::fprintf(stderr, "no simulator: %s\n", error.c_str());
    return 2;
  }
  DiskThreadWrap store;
  FaceOperateObj face(nullptr, &store, QStringLiteral("/tmp"));
  ServiceRegistry::instance().install<QVFaceOperateApi, FaceOperateObj>(
      std::shared_ptr<FaceOperateObj>(&face, [](FaceOperateObj*) {}));
  auto tree = std::make_shared<facewidgettest::ChannelTree>();  // the channel list's four channels
  ServiceRegistry::instance().install<QVTreeModelBase>(std::shared_ptr<QVTreeModelBase>(tree, tree.get()));

  DeviceIteminfo device;
  device.m_ID = 3;
  device.m_name = QStringLiteral("Bench");
  DevEventRecorder rec;
  int tag = 0;
  devBase* sdk = nullptr;
  if (!qvtest::loginToSim(*sim, &device, rec, &tag, &sdk)) {
    std::fprintf(stderr, "no login to the simulator\n");
    return 2;
  }
  device.m_paramWrap = new QVDevParamWrap(&device);
  QJsonObject info{{"ControlBitArray", QJsonArray{0x80}}};  // face operations (bit 7)
  device.m_paramWrap->init(0, info, 0);
  device.queryDevInfo();  // opens the face channel, as after a login
  if (!qvtest::waitUntil([&] { return !device.m_faceLinkStatus.isEmpty(); }, kWaitMs)) {
    std::fprintf(stderr, "the face channel did not come up\n");
    return 2;
  }
  for (int no = 0; no < kChannels; ++no) {
    auto* channel = new qvChannelData;
    channel->m_deviceID = device.m_ID;
    channel->m_no = quint64(no);
    tree->channels.append(channel);
    auto* own = new qvChannelData(&device);
    own->m_deviceID = device.m_ID;
    own->m_no = quint64(no);
    device.m_channels.append(own);
  }

  int result = 0;
  {
    auto page = std::make_unique<QVFaceID>(&device, nullptr, &face);
    page->resize(1600, 1000);
    page->show();
    const QVFaceIDForm& ui = *page->form();
    // A page is on screen once the grid has been drawn after it was filled.
    qvtest::PaintCounter counter;
    ui.m_pSearchPic->installEventFilter(&counter);
    bool filled = false;
    QObject::connect(ui.m_pSearchPic, &QVSearchPicWidget::addPicFinish, [&] {
      filled = true;
      counter.paints = 0;
    });
    // The time from the click until the grid, refilled with `tiles`, has
    // been drawn; -1 past the wait.
    const auto timeClick = [&](QAbstractButton* button, qint64 firstId) {
      filled = false;
      QElapsedTimer clock;
      clock.start();
      button->click();
      const bool shown = qvtest::waitUntil([&] {
        return filled && counter.paints > 0 && ui.m_pSearchPic->count() == 30 &&
               ui.m_pSearchPic->recordOf(ui.m_pSearchPic->tiles().first()).value("UUId").toVariant().toLongLong() ==
                   firstId;
      }, kWaitMs);
      if (!shown)
        std::fprintf(stderr, "no page with tile %lld: filled=%d paints=%d tiles=%d\n", firstId, filled, counter.paints,
                     ui.m_pSearchPic->count());
      return shown ? clock.nsecsElapsed() / 1e6 : -1.0;
    };

    // A first search outside the figures: the pictures' decoders load.
    timeClick(ui.m_pBtnSearch, 41);
    std::vector<double> searchMs, pageMs;
    qvbench::HeartbeatRun beat(app, kTickMs, o.slow);
    beat.start();
    for (int round = 0; round < o.rounds; ++round) {
      searchMs.push_back(timeClick(ui.m_pBtnSearch, 41));
      pageMs.push_back(timeClick(ui.m_pBtnNext, 10052));  // tile 31: channel 2's twelfth face of today
      pageMs.push_back(timeClick(ui.m_pBtnFirst, 41));
    }
    beat.stop();
    const bool allShown = std::none_of(searchMs.begin(), searchMs.end(), [](double v) { return v < 0; }) &&
                          std::none_of(pageMs.begin(), pageMs.end(), [](double v) { return v < 0; });
    const bool pass = allShown && worst(searchMs) < kSearchTargetMs && worst(pageMs) < kPageTargetMs &&
                      beat.p99Ms() < kP99TargetMs;
    std::printf("face_page rounds=%d results=75 pages=3 tiles=30 (simulator, SDK, wrapper and face channel)\n",
                o.rounds);
    std::printf("  search click to 30 tiles drawn: median=%.1f ms worst=%.1f ms (target < %.0f ms)\n",
                median(searchMs), worst(searchMs), kSearchTargetMs);
    std::printf("  page change to 30 tiles drawn: median=%.1f ms worst=%.1f ms (target < %.0f ms)\n", median(pageMs),
                worst(pageMs), kPageTargetMs);
    beat.print(" while the pages fill", " (target p99 < 16 ms)");
    std::printf("  targets: %s%s\n", pass ? "PASS" : "FAIL", allShown ? "" : " (a page never showed)");
    app.printSlow();
    std::fflush(stdout);
    result = pass ? 0 : 1;
  }
  if (device.m_dev == sdk) device.m_dev = nullptr;
  device.logout();
  if (sdk) devBase::destroyDev(&sdk);
  rec.Drain();
  ServiceRegistry::instance().remove<QVTreeModelBase>();
  ServiceRegistry::instance().remove<QVFaceOperateApi>();
  return result;
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  TimedApplication app(argc, argv);
  return run(app, parse(argc, argv));
}
