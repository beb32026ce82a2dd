// Device management's list file and firmware upgrade on the real program
// qvclient, on a virtual X server with a temporary home and the device
// simulator added by address: the device's model and P2P identifier, from
// its system information, in its row and in the database; the device list exported under a passphrase
// typed twice into a file named in the save dialog (the file holds the
// device, and its password only sealed); a firmware offer that the device
// pushes lights the row's upgrade button, a click shows it, Yes sends the
// upgrade command to the device, and the device's progress reports lead
// the dialog to its end. Screenshots of each step are kept under
// artifacts/qvclient_device_export/ and artifacts/qvclient_device_upgrade/.
#include <gtest/gtest.h>

#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <string>

#include "app/DeviceRoad.h"
#include "app/DeviceTableJourney.h"
#include "app/LiveViewRoad.h"
#include "devsim/DevSimLog.h"
#include "devsim/DevSimServer.h"
#include "support/TempDir.h"
#include "support/qt/QtTestWait.h"
#include "support/BuildPaths.h"

namespace qvtest {
namespace {

// The recorder's system information (block 502, 700 bytes, as hex): its
// model "DS-NVR2" and its P2P identifier.
constexpr char kRecorderModel[] = "DS-NVR2";
constexpr char kRecorderId[] = "DSNVR0000001";
std::string systemInformationHex() {
  QByteArray block(700, '\0');
  block[0] = char(700 & 0xFF);
  block[1] = char(700 >> 8);
  const auto put = [&block](int at, const char* text) { block.replace(at, int(qstrlen(text)), text); };
  put(4, "Road");
  put(45, kRecorderModel);
  put(340, kRecorderId);
  return block.toHex().toStdString();
}

// A recorder of two channels whose firmware is upgraded over HTTP (bit 25 of
// its control word): its rows have an upgrade button.
std::unique_ptr<devsim::DevSimServer> startRecorderSim(std::string& error) {
  auto sim = devsim::StartDevSimFromText(
      "[device]\ntype = 6\nname = Road\nchannels = 2\n[devinfo]\nu32@464 = 0x02000000\n"
      "[user admin]\npassword = devsim\nadmin = 1\n",
      "127.0.0.1", 900000, error);
  // The block is longer than a line of the configuration file may be.
  if (sim) {
    const std::string reply = sim->Command("param-set 502 " + systemInformationHex());
    if (reply.rfind("ok", 0) != 0) {
      error = "param-set 502: " + reply;
      sim.reset();
    }
  }
  return sim;
}

bool received(devsim::DevSimServer& sim, int type, int subType = -1) {
  for (const devsim::LogEntry& e : sim.Log().Snapshot())
    if (e.head.MsgType == type && (subType < 0 || e.head.MsgSubType == subType)) return true;
  return false;
}

// Whether the area differs between two screens.
bool changed(const QImage& before, const QImage& after, const QRect& area) { return before.copy(area) != after.copy(area); }

class QvclientDeviceFiles : public DeviceTableJourney {
 protected:
  std::unique_ptr<devsim::DevSimServer> makeSim(std::string& error) override { return startRecorderSim(error); }
};

TEST_F(QvclientDeviceFiles, TheDeviceListIsExportedUnderAPassphrase) {
  Journey journey("qvclient_device_export");
  ASSERT_NO_FATAL_FAILURE(startAtTable(journey));
  // What the device says it is fills its row's type and ID, and its row in
  // the database.
  EXPECT_TRUE(waitUntil([&] { return homeDbValue(h, "SELECT EquipmentType FROM TDevice") == kRecorderModel; },
                        kJourneyDeadlineMs))
      << "type " << homeDbValue(h, "SELECT EquipmentType FROM TDevice").toStdString();
  EXPECT_EQ(homeDbValue(h, "SELECT P2PID FROM TDevice"), kRecorderId);
  journey.screenshot("04b_type_and_id");
  const QImage page = journey.grab();
  const QRect middle(760, 400, 400, 280);
  ASSERT_TRUE(journey.click(road::exportDevicesButton()));
  ASSERT_TRUE(journey.waitForScreen("05_passphrase_dialog", [&](const QImage& screen) {
    return changed(page, screen, middle);
  }, kJourneyDeadlineMs)) << "no passphrase dialog";
  // The passphrase twice (no window manager: a click into the first field
  // gives the dialog the keyboard), Return.
  const QString passphrase = QStringLiteral("Harbour-Gate 7");
  ASSERT_TRUE(journey.clickForKeyboard(QPoint(1019, 464), kJourneyDeadlineMs));
  ASSERT_TRUE(journey.type(passphrase));
  ASSERT_TRUE(journey.key("Tab"));
  ASSERT_TRUE(journey.type(passphrase));
  journey.screenshot("06_passphrase_typed");
  const QImage typed = journey.grab();
  ASSERT_TRUE(journey.key("Return"));
  // The save dialog offers Device.xml in the home folder; Return takes it.
  ASSERT_TRUE(journey.waitForScreen("07_save_dialog", [&](const QImage& screen) {
    return changed(typed, screen, middle);
  }, kJourneyDeadlineMs)) << "no save dialog";
  // A name of the operator's own in the file name field, Return.
  const QString file = h.home.root + QStringLiteral("/Road list.xml");
  ASSERT_TRUE(journey.clickForKeyboard(QPoint(949, 653), kJourneyDeadlineMs));
  ASSERT_TRUE(journey.key("ctrl+a"));
  ASSERT_TRUE(journey.type(QStringLiteral("Road list.xml")));
  journey.screenshot("08_file_named");
  ASSERT_TRUE(journey.key("Return"));
  ASSERT_TRUE(waitUntil([&] { return QFileInfo::exists(file); }, kJourneyDeadlineMs)) << "no file " << file.toStdString();
  EXPECT_TRUE(journey.waitForScreen("09_saved", [&](const QImage& screen) { return !changed(page, screen, middle); },
                                    kJourneyDeadlineMs))
      << "the dialogs are gone";

  // The file names the device and its address; the password is only there
  // sealed, never in clear.
  QFile written(file);
  ASSERT_TRUE(written.open(QIODevice::ReadOnly));
  const QByteArray bytes = written.readAll();
  EXPECT_TRUE(bytes.contains("Road")) << bytes.constData();
  EXPECT_TRUE(bytes.contains("127.0.0.1"));
  EXPECT_TRUE(bytes.contains(kRecorderModel));
  EXPECT_FALSE(bytes.contains("devsim")) << "the device's password in clear";
  EXPECT_FALSE(bytes.contains(passphrase.toUtf8())) << "the passphrase in the file";
  const QString why = road::closeProgram(journey, kJourneyDeadlineMs);
  EXPECT_TRUE(why.isEmpty()) << why.toStdString();
}

TEST_F(QvclientDeviceFiles, AFirmwareOfferIsAcceptedAndFollowedToItsEnd) {
  Journey journey("qvclient_device_upgrade");
  ASSERT_NO_FATAL_FAILURE(startAtTable(journey));
  ASSERT_TRUE(waitUntil([&] { return received(*sim, 890, 615); }, kJourneyDeadlineMs)) << "the check after login";
  const std::string reply = sim->Command(
      "notice 615 text@0/8=V4.0.0 text@8/8=V5.1.2 text@16/16=DS-NVR2 text@32/256=Fixes_playback_seeking");
  ASSERT_EQ(reply.rfind("ok", 0), 0u) << reply;
  // The row's fourth operation button, the upgrade, lights up in orange.
  ASSERT_TRUE(journey.waitForScreen("05_offer_in_table", [&](const QImage& screen) {
    return road::upgradeOffered(screen, 0);
  }, kJourneyDeadlineMs)) << "the upgrade button shows no offer";
  const QImage offered = journey.grab();
  const QRect middle(760, 400, 400, 280);
  ASSERT_TRUE(journey.click(road::upgradeButtonOfRow(0)));
  ASSERT_TRUE(journey.waitForScreen("06_offer_dialog", [&](const QImage& screen) {
    return changed(offered, screen, middle);
  }, kJourneyDeadlineMs)) << "no offer dialog";

  // Yes: the device is told to upgrade (361); its progress reports (203:
  // downloading, writing, restarting, done) each change the dialog's tip.
  ASSERT_TRUE(journey.click(QPoint(922, 562)));
  EXPECT_TRUE(waitUntil([&] { return received(*sim, 361); }, kJourneyDeadlineMs)) << "no upgrade command at the device";
  const struct {
    int status, process;
    const char* step;
  } reports[] = {{3, 10, "07_downloading"}, {2, 60, "08_writing"}, {1, 100, "09_restarting"}, {0, 100, "10_finished"}};
  for (const auto& r : reports) {
    const QImage shown = journey.grab();
    const std::string answer =
        sim->Command("notice 203 u8@0=" + std::to_string(r.process) + " u8@1=" + std::to_string(r.status));
    ASSERT_EQ(answer.rfind("ok", 0), 0u) << answer;
    EXPECT_TRUE(journey.waitForScreen(r.step, [&](const QImage& screen) { return changed(shown, screen, middle); },
                                      kJourneyDeadlineMs))
        << r.step;
  }
  // OK closes the dialog; the row is as before the offer.
  ASSERT_TRUE(journey.click(QPoint(1026, 562)));
  EXPECT_TRUE(journey.waitForScreen("11_dialog_closed", [&](const QImage& screen) {
    return !changed(offered, screen, middle);
  }, kJourneyDeadlineMs)) << "the dialog stays";
  EXPECT_FALSE(received(*sim, 320)) << "an HTTP offer never starts an FTP upgrade";
  const QString why = road::closeProgram(journey, kJourneyDeadlineMs);
  EXPECT_TRUE(why.isEmpty()) << why.toStdString();
}

}  // namespace
}  // namespace qvtest
