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
#include <QFileInfo>
#include <QMap>
#include <algorithm>
#include <cstdio>

#include "app/journeys/DeviceRoad.h"
#include "app/journeys/DeviceTableJourney.h"
#include "app/journeys/LiveViewRoad.h"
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

class QvclientRemoteSetting : public DeviceTableJourney {
 protected:
  std::unique_ptr<devsim::DevSimServer> makeSim(std::string& error) override {
    return devsim::StartDevSimFromText(kSimConfig, "127.0.0.1", 900000, error);
  }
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
  const QString loggedIn = road::deviceLogin(journey, sim->Endpoint(), kJourneyDeadlineMs);
  ASSERT_TRUE(loggedIn.isEmpty()) << loggedIn.toStdString();
  ASSERT_TRUE(waitUntil([&] { return sim->MainConnections() > 0; }, kJourneyDeadlineMs));
  // The remote-setting tab.
  ASSERT_TRUE(journey.click(QPoint(kRemoteTabX, kRemoteTabY)));
  EXPECT_TRUE(journey.waitForScreen("05_remote_setting_tab", pageOnline, kJourneyDeadlineMs))
      << "the tab never showed the device";
  const QString closed = road::closeProgram(journey, kJourneyDeadlineMs);
  ASSERT_TRUE(closed.isEmpty()) << closed.toStdString();
}

// The program's process tree: qvclient and every process below it.
struct TreeMemory {
  qint64 rssKb = 0;   // now
  qint64 peakKb = 0;  // each process's own peak, summed
};
qint64 statusKb(const QString& pid, const char* key) {
  QFile status(QStringLiteral("/proc/%1/status").arg(pid));
  if (!status.open(QIODevice::ReadOnly)) return 0;
  for (const QByteArray& line : status.readAll().split('\n'))
    if (line.startsWith(key)) return line.mid(qstrlen(key)).trimmed().split(' ').value(0).toLongLong();
  return 0;
}
TreeMemory treeMemory(const QString& program) {
  QMap<QString, QString> parents;
  QString root;
  const QString target = QFileInfo(program).canonicalFilePath();
  QDirIterator processes(QStringLiteral("/proc"), QDir::Dirs | QDir::NoDotAndDotDot);
  while (processes.hasNext()) {
    const QString dir = processes.next();
    const QString pid = QFileInfo(dir).fileName();
    QFile stat(dir + QStringLiteral("/stat"));
    if (!stat.open(QIODevice::ReadOnly)) continue;
    const QString text = QString::fromLatin1(stat.readAll());
    parents[pid] = text.mid(text.lastIndexOf(')') + 2).split(' ').value(1);
    if (QFileInfo(dir + QStringLiteral("/exe")).canonicalFilePath() == target) root = pid;
  }
  TreeMemory memory;
  if (root.isEmpty()) return memory;
  QStringList tree{root};
  for (int i = 0; i < tree.size(); ++i)
    for (auto it = parents.cbegin(); it != parents.cend(); ++it)
      if (it.value() == tree[i]) tree << it.key();
  for (const QString& pid : tree) {
    memory.rssKb += statusKb(pid, "VmRSS:");
    memory.peakKb += statusKb(pid, "VmHWM:");
  }
  return memory;
}

// Figures, run by bench/remote_setting_figures.sh: click to handshake on the
// first and later opens, the process tree's memory, and 20 open and close
// cycles. Prints, asserts only that each step happened.
TEST_F(QvclientRemoteSetting, DISABLED_Figures) {
  constexpr int kCycles = 20;
  Journey journey("qvclient_remote_setting_figures");
  ASSERT_NO_FATAL_FAILURE(startAtTable(journey));
  const QString program = qvtest::BuildPath("QVCLIENT");
  const TreeMemory idle = treeMemory(program);
  const qint64 first = openRemoteSetting(journey, QStringLiteral("10_first_open"));
  ASSERT_GE(first, 0);
  const TreeMemory open = treeMemory(program);
  ASSERT_TRUE(closeRemoteSetting(journey, QStringLiteral("11_closed")));
  const TreeMemory afterFirst = treeMemory(program);
  qint64 later = 0, slowest = 0;
  TreeMemory afterCycles;
  // Besides the figure from the first close, the one from the fifth close
  // on: a slow steady growth shows there even when the first is flat.
  constexpr int kWarmCycles = 5;
  qint64 afterWarm = 0;
  qint64 peakRss = open.rssKb;
  for (int i = 0; i < kCycles; ++i) {
    const qint64 ms = openRemoteSetting(journey, QStringLiteral("20_cycle_open"));
    ASSERT_GE(ms, 0) << "cycle " << i;
    peakRss = std::max(peakRss, treeMemory(program).rssKb);
    later += ms;
    slowest = std::max(slowest, ms);
    ASSERT_TRUE(closeRemoteSetting(journey, QStringLiteral("21_cycle_closed"))) << "cycle " << i;
    const qint64 rss = treeMemory(program).rssKb;
    if (i + 1 == kWarmCycles) afterWarm = rss;
    std::printf("cycle %d: %lld ms, tree RSS after closing %lld KiB\n", i + 1, static_cast<long long>(ms),
                static_cast<long long>(rss));
  }
  afterCycles = treeMemory(program);
  std::printf("remote setting: click to handshake, first open %lld ms; later opens mean %lld ms, slowest %lld ms "
              "(screen polled)\n",
              static_cast<long long>(first), static_cast<long long>(later / kCycles), static_cast<long long>(slowest));
  std::printf("process tree RSS: idle %lld KiB, page open %lld KiB, highest seen %lld KiB; summed per-process "
              "peaks %lld KiB\n",
              static_cast<long long>(idle.rssKb), static_cast<long long>(open.rssKb), static_cast<long long>(peakRss),
              static_cast<long long>(afterCycles.peakKb));
  std::printf("after closing: first %lld KiB, after %d more cycles %lld KiB (%+.1f %%)\n",
              static_cast<long long>(afterFirst.rssKb), kCycles, static_cast<long long>(afterCycles.rssKb),
              afterFirst.rssKb ? 100.0 * double(afterCycles.rssKb - afterFirst.rssKb) / double(afterFirst.rssKb) : 0.0);
  std::printf("after closing: cycle %d %lld KiB, cycle %d %lld KiB (%+.1f %%)\n", kWarmCycles,
              static_cast<long long>(afterWarm), kCycles, static_cast<long long>(afterCycles.rssKb),
              afterWarm ? 100.0 * double(afterCycles.rssKb - afterWarm) / double(afterWarm) : 0.0);
  std::fflush(stdout);
  const QString closed = road::closeProgram(journey, kJourneyDeadlineMs);
  ASSERT_TRUE(closed.isEmpty()) << closed.toStdString();
}

}  // namespace
}  // namespace qvtest
