// The closing splash on an injected clock: it waits for every watched
// thread, asks all four on every tick, and closes only after more than
// 3000 ms since it was made.
#include <gtest/gtest.h>

#include <QLabel>
#include <QMovie>
#include <QSignalSpy>
#include <QTimer>

#include "app/lookups/CXmlLanguage.h"
#include "app/close/QvCloseFlash.h"

namespace {

// Stands in for the four threads and the clock. The hooks made by watch() hold this object's
// address, so it must stay in place and outlive the splash. Each hook notes its letter in asked
// before it answers, which records both the number and the order of the questions.
struct Watched {
  qint64 now = 50000;
  bool database = false, face = false, recordDir = false, record = false;
  std::vector<char> asked;
  QVCloseFlashWatch watch() {
    QVCloseFlashWatch w;
    w.databaseThread = [this] { return asked.push_back('d'), database; };
    w.faceDiskThread = [this] { return asked.push_back('f'), face; };
    w.recordDirWorker = [this] { return asked.push_back('r'), recordDir; };
    w.recordWorker = [this] { return asked.push_back('w'), record; };
    w.nowMs = [this] { return now; };
    return w;
  }
};

// Runs ticks 200 ms apart until closeMain or the limit; the time of closeMain.
qint64 tickUntilClosed(Watched& watched, QvCloseFlash& splash, QSignalSpy& closed,
                       const std::function<void(qint64)>& at = {}) {
  // The callers make the splash at this same clock value, so the time counted from here is also
  // the splash's age.
  const qint64 start = watched.now;
  for (int tick = 0; tick < 1000 && closed.isEmpty(); ++tick) {
    watched.now += QvCloseFlash::kPollMs;
    // Called after the clock has moved and before the check, so a flag cleared here already counts
    // in this tick.
    if (at) at(watched.now - start);
    splash.checkThreadexit();
  }
  // -1 means that 1000 ticks, 200 s on the injected clock, passed without closeMain.
  return closed.isEmpty() ? -1 : watched.now - start;
}

TEST(CloseFlash, FormAndTimer) {
  Watched watched;
  QvCloseFlash splash(watched.watch());
  EXPECT_EQ(splash.objectName(), QStringLiteral("myframe"));
  EXPECT_EQ(splash.size(), QSize(598, 366));
  EXPECT_EQ(splash.windowFlags() & (Qt::SplashScreen | Qt::WindowStaysOnTopHint),
            Qt::SplashScreen | Qt::WindowStaysOnTopHint);
  EXPECT_EQ(splash.textLabel()->objectName(), QStringLiteral("m_LabText"));
  EXPECT_EQ(splash.textLabel()->text(), LoadStringFromID(1048));
  EXPECT_EQ(splash.animation()->state(), QMovie::Running);
  EXPECT_TRUE(splash.styleSheet().startsWith(QStringLiteral("QFrame#myframe{border-image: url(")));
  EXPECT_TRUE(splash.styleSheet().contains(QStringLiteral("splash/splash.")));
  EXPECT_TRUE(splash.pollTimer()->isActive());
  EXPECT_EQ(splash.pollTimer()->interval(), 200);
}

TEST(CloseFlash, IdleThreadsCloseOnTheFirstTickAfterTheMinimum) {
  Watched watched;
  QvCloseFlash splash(watched.watch());
  splash.show();
  QSignalSpy closed(&splash, &QvCloseFlash::closeMain);
  // Tick 15 comes at exactly 3000 ms, which is not yet more than the minimum; tick 16, at 3200 ms,
  // is the first that may close.
  EXPECT_EQ(tickUntilClosed(watched, splash, closed), 3200);
  EXPECT_EQ(closed.size(), 1);
  EXPECT_FALSE(splash.isVisible());
  EXPECT_FALSE(splash.pollTimer()->isActive());
}

TEST(CloseFlash, WaitsForEachThreadAskingAllFourEveryTick) {
  struct Case {
    const char* name;
    bool Watched::*flag;
  };
  const Case cases[] = {{"database", &Watched::database},
                        {"face", &Watched::face},
                        {"record dir", &Watched::recordDir},
                        {"record", &Watched::record}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Watched watched;
    watched.*c.flag = true;
    QvCloseFlash splash(watched.watch());
    QSignalSpy closed(&splash, &QvCloseFlash::closeMain);
    // The thread ends after 10 s: closeMain comes on the next tick.
    const qint64 at = tickUntilClosed(watched, splash, closed, [&](qint64 elapsed) {
      // At 10000 ms the comparison is still false, so the thread counts as running; at 10200 ms
      // the flag falls just before the check, and that same tick closes.
      if (elapsed > 10000) watched.*c.flag = false;
    });
    EXPECT_EQ(at, 10200);
    // The loop below reads four letters from each i, so an incomplete last group has to stop the
    // test here.
    ASSERT_EQ(watched.asked.size() % 4, 0u);
    for (size_t i = 0; i < watched.asked.size(); i += 4) {
      // The fixed order also shows that a running thread doesn't cut the questions short: with
      // database true, the other three are still asked.
      ASSERT_EQ(std::string(&watched.asked[i], 4), "dfrw");
    }
  }
}

}  // namespace
