// The start-up splash (progress line of the record-file repair, picture by
// edition) and the wait behind it on an injected clock: not before 4000 ms
// from its making, as soon as ready after that, never beyond 600000 ms.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QMovie>
#include <functional>
#include <map>

#include "app/lookups/CXmlLanguage.h"
#include "app/startup/QVServiceReadyWait.h"
#include "app/startup/QVStartupClock.h"
#include "app/startup/QvSplashScreen.h"
#include "support/qt/TemporaryHome.h"

namespace qvtest {
namespace {

// A clock that moves only when the wait runs a slice; events scheduled at a
// time happen in the slice that reaches it.
class FakeClock : public QVStartupClock {
 public:
  qint64 nowMs() override { return now; }
  void runSlice(int ms) override {
    EXPECT_LE(ms, QVServiceReadyWait::kSliceMs);
    EXPECT_GT(ms, 0);
    ++slices;
    now += ms;
    for (auto it = at.begin(); it != at.end();) {
      if (it->first <= now) {
        it->second();
        it = at.erase(it);
      } else {
        ++it;
      }
    }
  }
  void wake() override {}
  qint64 now = 1000;  // not zero: the wait measures from its own making
  int slices = 0;
  std::multimap<qint64, std::function<void()>> at;
};

struct WaitCase {
  const char* name;
  bool needRepair;
  qint64 loadedAt;    // -1 never
  qint64 repairedAt;  // -1 never
  bool ready;
  qint64 endsAfter;   // ms from the start of the wait
};

TEST(ServiceReadyWait, EndsByTheTable) {
  const WaitCase cases[] = {
      {"ready early: waits out the minimum", true, 300, 800, true, 4001},
      {"loads late: ends in the slice after", true, 7000, 7000, true, 7000},
      {"repair after the loads", true, 2000, 9050, true, 9100},
      {"device login: no repair to wait for", false, 1500, -1, true, 4001},
      {"repair never ends", true, 1000, -1, false, 600000},
      {"never ready", true, -1, -1, false, 600000},
  };
  for (const WaitCase& c : cases) {
    FakeClock clock;
    QVServiceReadyWait wait(clock, c.needRepair);
    if (c.loadedAt >= 0) clock.at.emplace(1000 + c.loadedAt, [&] { wait.servicesLoaded(); });
    if (c.repairedAt >= 0) clock.at.emplace(1000 + c.repairedAt, [&] { wait.repairFinished(); });
    EXPECT_EQ(wait.wait(), c.ready) << c.name;
    EXPECT_EQ(clock.now - 1000, c.endsAfter) << c.name;
  }
}

// What happens between the wait's making (the splash shows) and the call
// that waits counts towards the minimum.
TEST(ServiceReadyWait, CountsFromItsMakingNotFromTheCall) {
  FakeClock clock;
  QVServiceReadyWait wait(clock, true);
  clock.now += 1500;  // the main window made meanwhile
  clock.at.emplace(clock.now + 200, [&] {
    wait.servicesLoaded();
    wait.repairFinished();
  });
  EXPECT_TRUE(wait.wait());
  EXPECT_EQ(clock.now - 1000, QVServiceReadyWait::kMinimumMs + 1);
}

TEST(Splash, ProgressLineFollowsTheRepair) {
  TemporaryHome home;
  InitXmlLanguage(QCoreApplication::applicationDirPath() + QStringLiteral("/Language/ENU.xml"));
  ASSERT_FALSE(LoadStringFromID(1163).isEmpty());
  QvSplashScreen splash;
  EXPECT_FALSE(splash.pixmap().isNull()) << "the splash picture is in the skin";
  EXPECT_EQ(splash.animation()->state(), QMovie::Running);
  EXPECT_TRUE(splash.animation()->isValid());

  // A report before any announcement changes nothing.
  splash.updateCurRepairLocalRecFile(3);
  EXPECT_FALSE(splash.progressVisible());
  // Nothing to repair: the line stays hidden, later reports too.
  splash.updateRepairLocalRecFiles(0);
  splash.updateCurRepairLocalRecFile(1);
  EXPECT_FALSE(splash.progressVisible());

  splash.updateRepairLocalRecFiles(12);
  EXPECT_TRUE(splash.progressVisible());
  EXPECT_EQ(splash.progressText(), LoadStringFromID(1163).arg("1", "12"));
  splash.updateCurRepairLocalRecFile(7);
  EXPECT_EQ(splash.progressText(), LoadStringFromID(1163).arg("7", "12"));
}

}  // namespace
}  // namespace qvtest
