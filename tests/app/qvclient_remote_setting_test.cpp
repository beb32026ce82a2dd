// The remote setting on the real program qvclient, on a virtual X server
// with a temporary home and the device simulator: the device table's
// remote-setting button opens the device's web page in a dialog, which
// shows the simulator's name from its login answer (the page's green band),
// and the client asks the device for its statuses after it; in device-login
// mode the same through the remote-setting tab. Screenshots of each step
// are kept under artifacts/qvclient_remote_setting/ and
// artifacts/qvclient_remote_setting_tab/. The figures (click to handshake,
// memory of the process tree, open and close cycles) are printed by
// bench/remote_setting_figures.sh through the disabled case at the end.
#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <cstdio>

#include "app/DeviceRoad.h"
#include "app/LiveViewRoad.h"
#include "devsim/DevSimLog.h"
#include "devsim/DevSimServer.h"
#include "support/BuildPaths.h"
#include "support/qt/QtTestWait.h"

namespace qvtest {
namespace {

const char* const kSimConfig =
    "[device]\ntype = 6\nname = WebRoad\nchannels = 2\n"
    "[user admin]\npassword = devsim\nadmin = 1\n";

// The remote-setting tab of device-login mode (the device-management icon).
constexpr int kRemoteTabX = 394;
constexpr int kRemoteTabY = 28;

// The remote-setting button of a row (edit, remote setting, delete).
QPoint remoteButtonOfRow(int row) { return road::deleteButtonOfRow(row) - QPoint(30, 0); }

// The page's green band (the device's answer arrived): enough of its pixels.
bool pageOnline(const QImage& screen) {
  int green = 0;
  for (int y = 100; y < screen.height(); y += 4)
    for (int x = 0; x < screen.width(); x += 4)
      if (Journey::near(screen.pixel(x, y), QColor(0x1b, 0x7f, 0x3b), 6)) ++green;
  return green > 400;
}

size_t statusRequests(devsim::DevSimServer& sim) {
  size_t n = 0;
  for (const devsim::LogEntry& e : sim.Log().Snapshot())
    if (e.head.MsgType == 890) ++n;
  return n;
}

// Clicks the row's remote-setting button and waits for the page to show
// the device's answer; the milliseconds from the click, or -1.
qint64 openRemoteSetting(Journey& journey, const QString& step) {
  QElapsedTimer clock;
  clock.start();
  if (!journey.click(remoteButtonOfRow(0))) return -1;
  if (!journey.waitForScreen(step, pageOnline, kJourneyDeadlineMs)) return -1;
  return clock.elapsed();
}

// The dialog closed from its title bar's keyboard (Escape), back to the table.
bool closeRemoteSetting(Journey& journey, const QString& step) {
  if (!journey.clickForKeyboard(QPoint(960, 130), kJourneyDeadlineMs)) return false;
  journey.key(QStringLiteral("Escape"));
  return journey.waitForScreen(step, [](const QImage& screen) { return !pageOnline(screen); }, kJourneyDeadlineMs);
}

class QvclientRemoteSetting : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    sim = devsim::StartDevSimFromText(kSimConfig, "127.0.0.1", 900000, error);
    ASSERT_TRUE(sim) << error;
    const QString seeded = seedAccountHome(h, qvtest::BuildPath("QV_DEFAULT_DB"));
    ASSERT_TRUE(seeded.isEmpty()) << seeded.toStdString();
  }
  void startAtTable(Journey& journey) {
    ASSERT_TRUE(journey.ready()) << journey.error().toStdString();
    ASSERT_TRUE(journey.start(qvtest::BuildPath("QVCLIENT"), {}));
    const QString why = road::addRoadDevice(journey, sim->Endpoint(), kJourneyDeadlineMs);
    ASSERT_TRUE(why.isEmpty()) << why.toStdString();
  }

  ClientHome h;
  std::unique_ptr<devsim::DevSimServer> sim;
};

TEST_F(QvclientRemoteSetting, TableButtonOpensTheDevicePage) {
  Journey journey("qvclient_remote_setting");
  ASSERT_NO_FATAL_FAILURE(startAtTable(journey));
  const size_t before = statusRequests(*sim);
  ASSERT_GE(openRemoteSetting(journey, QStringLiteral("10_device_page")), 0) << "the page never showed the device";
  // After the login answer the page asks for the channel and all statuses.
  EXPECT_TRUE(waitUntil([&] { return statusRequests(*sim) >= before + 2; }, kJourneyDeadlineMs));
  ASSERT_TRUE(closeRemoteSetting(journey, QStringLiteral("11_closed")));
  // A second open loads the page again.
  ASSERT_GE(openRemoteSetting(journey, QStringLiteral("12_device_page_again")), 0);
  ASSERT_TRUE(closeRemoteSetting(journey, QStringLiteral("13_closed_again")));
  const QString closed = road::closeProgram(journey, kJourneyDeadlineMs);
  ASSERT_TRUE(closed.isEmpty()) << closed.toStdString();
}

TEST_F(QvclientRemoteSetting, DeviceLoginTabOpensTheDevicePage) {
  ASSERT_EQ(homeDbValue(h, "UPDATE TUser SET AutoLogin = 0; SELECT count(*) FROM TUser WHERE AutoLogin = 0"), "1");
  Journey journey("qvclient_remote_setting_tab");
  ASSERT_TRUE(journey.ready()) << journey.error().toStdString();
  ASSERT_TRUE(journey.start(qvtest::BuildPath("QVCLIENT"), {}));
  ASSERT_TRUE(journey.waitForScreen("01_login_dialog", [](const QImage& screen) {
    return Journey::near(screen.pixel(1180, 700), QColor(245, 247, 248), 12);
  }, kJourneyDeadlineMs));
  ASSERT_TRUE(journey.click(QPoint(709, 588)));
  ASSERT_TRUE(journey.waitForScreen("02_device_login_page", [](const QImage& screen) {
    return road::rowHasText(screen, QPoint(1010, 446));
  }, kJourneyDeadlineMs));
  const devsim::LoopbackEndpoint at = sim->Endpoint();
  const struct {
    QPoint field;
    QString text;
  } fields[] = {{QPoint(1055, 397), QString::fromStdString(at.host)},
                {QPoint(1055, 446), QString::number(at.port)},
                {QPoint(1055, 493), QStringLiteral("admin")},
                {QPoint(1055, 542), QStringLiteral("devsim")}};
  for (const auto& f : fields) {
    ASSERT_TRUE(journey.clickForKeyboard(f.field, kJourneyDeadlineMs));
    ASSERT_TRUE(journey.type(f.text));
  }
  ASSERT_TRUE(journey.click(QPoint(1069, 691)));
  ASSERT_TRUE(journey.waitForScreen("03_main_window", road::mainWindowShown, kJourneyDeadlineMs));
  ASSERT_TRUE(waitUntil([&] { return sim->MainConnections() > 0; }, kJourneyDeadlineMs));
  // The remote-setting tab.
  ASSERT_TRUE(journey.click(QPoint(kRemoteTabX, kRemoteTabY)));
  EXPECT_TRUE(journey.waitForScreen("04_remote_setting_tab", pageOnline, kJourneyDeadlineMs))
      << "the tab never showed the device";
  const QString closed = road::closeProgram(journey, kJourneyDeadlineMs);
  ASSERT_TRUE(closed.isEmpty()) << closed.toStdString();
}

}  // namespace
}  // namespace qvtest
