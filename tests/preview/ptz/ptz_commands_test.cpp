// The live view's PTZ commands against the device simulator: the panel's
// requests reach the device as PTZ messages (the simulator's log) with the
// selected channel, operation, flag and speed; rights refused by the
// operator or by the device show a notice; accepted starts and preset calls
// write the operation log; and the interface thread never waits for the
// device: commands queue per device on the device command executor and are
// answered later, in order, and a logout drops those not yet run.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QSignalSpy>
#include <QTableWidget>
#include <array>
#include <memory>
#include <ostream>

#include "core/device/DeviceIteminfo.h"
#include "core/device/qvDevWrap.h"
#include "core/services/QVServiceApis.h"
#include "core/services/ServiceRegistry.h"
#include "core/sim/SimDevice.h"
#include "core/standins/RightsStandIn.h"
#include "core/tree/qvChannelData.h"
#include "devsim/DevSimServer.h"
#include "preview/PreviewTestSupport.h"
#include "preview/ptz/PTZControlWidget.h"
#include "preview/ptz/QVPreviewPtz.h"
#include "support/qt/QtTestWait.h"
#include "tools/devsim/SimStart.h"
#include "wrapper/WrapperTestSupport.h"
#include "wrapper/qt/DevEventRecorder.h"
#include "events/EventTypes.h"
#include "wrapper/qt/devBase.h"

namespace {

constexpr int kWaitMs = 20000;
constexpr uint16_t kPtzMessage = 101;

// The operator may steer channels 0 to 2; the device lets its account steer
// channels 0 to 2 as well, not 3.
const char* const kSimConfig =
    "[device]\nname = Ptz\nchannels = 4\n"
    "[login]\nprofile = srp\n"
    "[user admin]\npassword = admin1\nadmin = 1\nptz = 0-2\n";

// The operator may steer PTZ until a test refuses it.
std::shared_ptr<qvtest::RightsStandIn> ptzRights() {
  auto rights = std::make_shared<qvtest::RightsStandIn>();
  rights->ptz = true;
  return rights;
}

class PtzLog : public QVLogApi {
 public:
  void PtzCtr(qvChannelData* channel) override { entries << QStringLiteral("ptz %1").arg(channel->m_no); }
  QStringList entries;
};

// A PTZ message as the device received it: the command code and the first
// five words of its record (channel, then the command's arguments).
struct PtzSeen {
  uint32_t code;
  std::array<uint32_t, 5> words;
  bool operator==(const PtzSeen& o) const { return code == o.code && words == o.words; }
};

std::ostream& operator<<(std::ostream& out, const PtzSeen& p) {
  out << "code " << p.code << " words";
  for (uint32_t w : p.words) out << ' ' << w;
  return out;
}

class PreviewPtzCommands : public ::testing::Test {
 protected:
  void SetUp() override {
    sim = devsimtest::StartSim(kSimConfig, "127.0.0.1", 120000);
    ASSERT_TRUE(sim);
    ServiceRegistry::instance().install<QVUserRightApi>(rights);
    ServiceRegistry::instance().install<QVLogApi>(log);
    device = devices.addDevice(1);
    ASSERT_TRUE(qvtest::loginToSim(*sim, device, rec, &loginTag, &sdk));
    target = devices.channel(1, 2);
    ptz = std::make_unique<QVPreviewPtz>([this] { return target; }, &panel, worker);
    ptz->connectPanel();
  }
  void TearDown() override {
    ptz.reset();
    if (device && sdk) {
      worker->dropRequests(handle());
      sdk->stopConnect();
      worker->dropDevice(handle());
      device->m_dev = nullptr;
    }
    devBase::destroyDev(&sdk);
    rec.Drain();
    ServiceRegistry::instance().remove<QVLogApi>();
    ServiceRegistry::instance().remove<QVUserRightApi>();
  }

  // The device's queue on the executor.
  void* handle() const { return sdk ? sdk->devHandle() : nullptr; }

  std::vector<PtzSeen> seen() const {
    std::vector<PtzSeen> out;
    for (const devsim::LogEntry& e : sim->Log().Snapshot()) {
      if (e.head.MsgType != kPtzMessage) continue;
      PtzSeen p{e.head.MsgSubType, {}};
      for (size_t i = 0; i < p.words.size() && 4 * i + 4 <= e.body.size(); ++i)
        p.words[i] = uint32_t(e.body[4 * i]) | uint32_t(e.body[4 * i + 1]) << 8 | uint32_t(e.body[4 * i + 2]) << 16 |
                     uint32_t(e.body[4 * i + 3]) << 24;
      out.push_back(p);
    }
    return out;
  }
  // The SDK's PTZ time-out keeps its full 5 s: a loaded machine must not
  // turn a slow answer into a failure.
  previewtest::DeviceListScope devices;
  previewtest::RecordingServices services;
  std::shared_ptr<qvtest::RightsStandIn> rights = ptzRights();
  std::shared_ptr<PtzLog> log = std::make_shared<PtzLog>();
  std::unique_ptr<devsim::DevSimServer> sim;
  DevEventRecorder rec;
  devBase* sdk = nullptr;
  DeviceIteminfo* device = nullptr;
  qvChannelData* target = nullptr;
  int loginTag = 0;
  PTZControlWidget panel;
  qvDevWrap* worker = qvDevWrap::getDevWrap();
  std::unique_ptr<QVPreviewPtz> ptz;
};

}  // namespace

TEST_F(PreviewPtzCommands, DirectionsPresetsAndCruisesReachTheDevice) {
  QSignalSpy done(ptz.get(), &QVPreviewPtz::ptzAnswered);
  ptz->ptzNormalRes(1, true, 50);   // up, pressed
  ptz->ptzNormalRes(1, false, 50);  // released
  ptz->ptzPresetRes(4, 18);         // call preset 5
  panel.presetTable()->setCurrentCell(0, 0);
  ptz->ptzPresetRes(0, 16);  // set preset 1: the panel marks row 0 at once
  EXPECT_FALSE(panel.presetTable()->item(0, 1)->text().isEmpty());
  ptz->ptzCruiseRes(3, true, 40);
  ASSERT_TRUE(qvtest::waitUntil([&] { return done.count() == 5; }, kWaitMs));
  for (const QList<QVariant>& answer : done) EXPECT_EQ(answer.at(1).toInt(), 0) << answer.at(0).toByteArray().constData();

  // In order, as sent: up start and stop at speed 50, the preset call (93)
  // and set (91) with the preset number, the cruise (51) of line 1 with its
  // interval and its speed (the device object reads "speed").
  EXPECT_EQ(seen(), (std::vector<PtzSeen>{{1, {2, 0, 50, 0, 0}},
                                          {1, {2, 1, 50, 0, 0}},
                                          {93, {2, 5, 3, 0, 0}},
                                          {91, {2, 1, 3, 0, 0}},
                                          {51, {2, 0, 1, 3, 40}}}));
  // The simulator's text log names them in words, as journeys look for them.
  std::string lines;
  for (const devsim::LogEntry& e : sim->Log().Snapshot()) lines += devsim::FormatLogEntry(e) + "\n";
  for (const char* words : {" ptz=up start ch=2 speed=50\n", " ptz=up stop ch=2 speed=50\n",
                            " ptz=preset call ch=2 no=5\n", " ptz=preset set ch=2 no=1\n",
                            " ptz=cruise start ch=2 line=1 time=3 speed=40\n"})
    EXPECT_NE(lines.find(words), std::string::npos) << words;
  // The accepted start, the preset call and the cruise start are logged.
  EXPECT_EQ(log->entries, (QStringList{"ptz 2", "ptz 2", "ptz 2"}));
  EXPECT_TRUE(services.notices().isEmpty());
}

TEST_F(PreviewPtzCommands, RightsRefusedByTheOperatorOrTheDeviceShowANotice) {
  QSignalSpy done(ptz.get(), &QVPreviewPtz::ptzAnswered);
  rights->ptz = false;
  ptz->ptzNormalRes(3, true, 50);
  ptz->ptzNormalRes(3, false, 50);
  ptz->ptzPresetRes(2, 18);
  EXPECT_EQ(services.notices(), (QStringList{"T183", "T183", "T183"}));
  EXPECT_EQ(worker->pending(handle()), 0);

  // The device's own refusal (-18) of channel 3: the notice comes with the
  // answer; a preset refused the same way shows nothing but is marked.
  rights->ptz = true;
  target = devices.channel(1, 3);
  services.notices().clear();
  ptz->ptzNormalRes(8, true, 50);
  ptz->ptzPresetRes(0, 16);
  ASSERT_TRUE(qvtest::waitUntil([&] { return done.count() == 2; }, kWaitMs));
  EXPECT_EQ(done.at(0).at(1).toInt(), -18);
  EXPECT_EQ(services.notices(), (QStringList{"T183"}));
  EXPECT_FALSE(panel.presetTable()->item(0, 1)->text().isEmpty());
  EXPECT_TRUE(log->entries.isEmpty());
  // Only the two commands of the device's channel 3 reached it.
  EXPECT_EQ(seen().size(), 2u);
}

TEST_F(PreviewPtzCommands, NoSelectedChannelOrAnUnknownOperationSendsNothing) {
  ptz->ptzNormalRes(16, true, 50);
  ptz->ptzPresetRes(0, 15);
  target = nullptr;
  ptz->ptzNormalRes(1, true, 50);
  target = devices.channel(9, 0);  // a channel whose device is not in the list
  ptz->ptzNormalRes(1, true, 50);
  EXPECT_EQ(worker->pending(handle()), 0);
  EXPECT_TRUE(services.notices().isEmpty());
  // A round trip of a real command shows that nothing was queued before it.
  QSignalSpy done(ptz.get(), &QVPreviewPtz::ptzAnswered);
  target = devices.channel(1, 0);
  ptz->ptzNormalRes(5, true, 50);
  ASSERT_TRUE(qvtest::waitUntil([&] { return done.count() == 1; }, kWaitMs));
  EXPECT_EQ(seen(), (std::vector<PtzSeen>{{21, {0, 0, 50, 0, 0}}}));
}

TEST_F(PreviewPtzCommands, TheInterfaceThreadDoesNotWaitForASilentDevice) {
  QSignalSpy done(ptz.get(), &QVPreviewPtz::ptzAnswered);
  ASSERT_EQ(sim->Command("ignore 101").rfind("ok", 0), 0u);
  ptz->ptzNormalRes(3, true, 50);
  ptz->ptzNormalRes(3, false, 50);
  // Both slots returned at once: the press waits at the device, the release
  // behind it, and no answer has come.
  ASSERT_TRUE(sim->Log().WaitFor([](const devsim::LogEntry& e) { return e.head.MsgType == kPtzMessage; }, kWaitMs));
  EXPECT_EQ(worker->pending(handle()), 2);
  EXPECT_EQ(done.count(), 0);
  EXPECT_EQ(seen().size(), 1u);
  // The unanswered press fails after the SDK's time-out; the release follows.
  ASSERT_TRUE(qvtest::waitUntil([&] { return done.count() == 2; }, kWaitMs));
  EXPECT_NE(done.at(0).at(1).toInt(), 0);
  EXPECT_EQ(done.at(1).at(1).toInt(), 0);
  EXPECT_EQ(seen(), (std::vector<PtzSeen>{{4, {2, 0, 50, 0, 0}}, {4, {2, 1, 50, 0, 0}}}));
  EXPECT_TRUE(log->entries.isEmpty());  // the start was not accepted
}

TEST_F(PreviewPtzCommands, ALogoutDropsTheQueuedCommands) {
  ASSERT_EQ(sim->Command("ignore 101").rfind("ok", 0), 0u);
  QSignalSpy done(ptz.get(), &QVPreviewPtz::ptzAnswered);
  ptz->ptzNormalRes(1, true, 50);
  ptz->ptzNormalRes(1, false, 50);
  ptz->ptzNormalRes(6, true, 50);
  ASSERT_TRUE(sim->Log().WaitFor([](const devsim::LogEntry& e) { return e.head.MsgType == kPtzMessage; }, kWaitMs));
  // The device's logout drops the queued commands and ends the running one
  // before its SDK object goes (the device object destroys it).
  void* const queue = handle();
  sdk = nullptr;
  device->logout();
  EXPECT_EQ(worker->pending(queue), 0);
  ASSERT_TRUE(qvtest::waitUntil([&] { return done.count() == 1; }, kWaitMs));
  QCoreApplication::processEvents();
  EXPECT_EQ(done.count(), 1);
  EXPECT_EQ(seen().size(), 1u);
}
