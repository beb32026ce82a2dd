// The page's playback over its windows: the synchronous start, the failed
// join, seeking by window or through the synchronous session, and the stop
// of everything.
#include <QSignalSpy>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "playback/PlaybackTestSupport.h"
#include "playback/timer/ManualPlaybackTimer.h"
#include "playback/control/PagePlaybackControl.h"
#include "playback/search/RecordSearch.h"
#include "playback/support/FakeDevBase.h"

namespace {

// A window that opens a remote playback on its device when it plays.
class FakeWindow : public PlaybackWindowPort {
 public:
  // The device is borrowed and may be null, which stands for a window without a channel. The
  // records flag is independent of it, so a window can have a channel and no files.
  FakeWindow(int index, FakeDevBase* dev, bool records) : m_index(index), m_dev(dev), m_records(records) {}
  int windowIndex() const override { return m_index; }
  // Playing is derived from the session handle alone, so a window without a device stays stopped
  // even after play().
  bool isPlaying() const override { return m_session != nullptr; }
  bool hasRecords() const override { return m_records; }
  void play(bool sync) override {
    // The mode is noted before the device check, so it records what was asked for even where no
    // session opens.
    syncPlay = sync;
    if (m_dev != nullptr) m_session = m_dev->startRemotePlay(_Stream_Params_{});
  }
  void stop() override {
    if (m_session != nullptr) m_dev->stopRemotePlay(m_session);
    m_session = nullptr;
    // Counts the request itself, including one made when no session was open.
    ++stops;
  }
  void* session() const override { return m_session; }
  // The device is reported just while a session is open; before play() it is null even for a
  // window that has a channel.
  devBase* device() const override { return m_session != nullptr ? m_dev : nullptr; }
  void seek(const QTime& time) override { seeks << time; }

  bool syncPlay = false;
  int stops = 0;
  QList<QTime> seeks;

 private:
  int m_index;
  FakeDevBase* m_dev;
  bool m_records;
  void* m_session = nullptr;
};

class PagePlaybackControlTest : public pbtest::PlaybackTest {
 protected:
  void SetUp() override {
    // The timers run on state structs owned by the fixture, so a test can look at a timer, as with
    // timeout.active, after handing it over.
    sync = std::make_unique<SyncPlayback>(std::make_unique<ManualPlaybackTimer>(&clock));
    search = std::make_unique<RecordSearch>(std::make_unique<ManualPlaybackTimer>(&timeout));
    control = std::make_unique<PagePlaybackControl>(sync.get(), search.get());
    QObject::connect(control.get(), &PagePlaybackControl::notice, [this](const QString& t) { notices << t; });
  }
  void TearDown() override {
    // The control holds raw pointers to the other two objects and is destroyed first, so it cannot
    // outlive what it points to.
    control.reset();
    search.reset();
    sync.reset();
    pbtest::PlaybackTest::TearDown();
  }
  // Windows 0 to 3: window 0 without a channel, 1 and 3 with files on dev
  // and other, 2 with a channel but no files.
  void fourWindows() {
    // Destroys the windows of an earlier call, whose pointers the control may still hold until
    // setWindows() below replaces them.
    windows.clear();
    windows.push_back(std::make_unique<FakeWindow>(0, nullptr, false));
    windows.push_back(std::make_unique<FakeWindow>(1, &dev, true));
    windows.push_back(std::make_unique<FakeWindow>(2, &dev, false));
    windows.push_back(std::make_unique<FakeWindow>(3, &other, true));
    QList<PlaybackWindowPort*> ports;
    // The control gets plain pointers while the vector keeps ownership. The windows sit behind
    // unique_ptr, so their addresses stay the same however the vector grows.
    for (auto& w : windows) ports << w.get();
    control->setWindows(ports);
  }

  FakeDevBase dev;
  FakeDevBase other;
  ManualPlaybackTimer::State clock, timeout;
  std::unique_ptr<SyncPlayback> sync;
  std::unique_ptr<RecordSearch> search;
  std::unique_ptr<PagePlaybackControl> control;
  std::vector<std::unique_ptr<FakeWindow>> windows;
  QStringList notices;
};

TEST_F(PagePlaybackControlTest, SynchronousStartJoinsTheWindowsWithFilesOnTheFirstPlayingWindowsDevice) {
  fourWindows();
  ASSERT_TRUE(control->playSynchronous());
  EXPECT_FALSE(windows[0]->isPlaying());
  EXPECT_TRUE(windows[1]->isPlaying());
  EXPECT_FALSE(windows[2]->isPlaying());
  EXPECT_TRUE(windows[3]->isPlaying());
  // Both windows have to be told that they play as a group, not merely be started.
  EXPECT_TRUE(windows[1]->syncPlay && windows[3]->syncPlay);
  // Window 0 has no channel: the group joins on window 1's device.
  EXPECT_EQ(sync->device(), &dev);
  EXPECT_EQ(dev.count(QStringLiteral("startSyncPlayback")), 1);
  // Window 3 still opens its own playback on the other device; the join alone is limited to one
  // device.
  EXPECT_EQ(other.count(QStringLiteral("startSyncPlayback")), 0);
  // A second start while windows play does nothing.
  EXPECT_FALSE(control->playSynchronous());
  // Still one: the refused start must not reach the device.
  EXPECT_EQ(dev.count(QStringLiteral("startSyncPlayback")), 1);
}

TEST_F(PagePlaybackControlTest, NothingFoundStartsNothing) {
  fourWindows();
  // Removes window 1, which leaves 0, 2 and 3; dropping the last one then leaves 0 and 2. Window 0
  // has no channel and window 2 no files, so there is nothing to play.
  windows.erase(windows.begin() + 1);
  windows.pop_back();
  QList<PlaybackWindowPort*> ports;
  for (auto& w : windows) ports << w.get();
  // The control must get the shortened list before it is used, because its earlier list points to
  // the two windows just destroyed.
  control->setWindows(ports);
  EXPECT_FALSE(control->playSynchronous());
  EXPECT_FALSE(sync->isRunning());
  EXPECT_EQ(dev.count(QStringLiteral("startRemotePlay")), 0);
  // Having nothing to play is not reported to the user, unlike the failed join in the next test.
  EXPECT_TRUE(notices.isEmpty());
}

TEST_F(PagePlaybackControlTest, AFailedJoinClosesTheWindowSessionsWithANotice) {
  fourWindows();
  // The join alone is made to fail, so the windows can open their sessions and the control has to
  // undo them.
  dev.setResult(QStringLiteral("startSyncPlayback"), -1);
  EXPECT_FALSE(control->playSynchronous());
  for (auto& w : windows) EXPECT_FALSE(w->isPlaying()) << w->windowIndex();
  // Looks at sessions left open, not at calls made: opening a session is fine here as long as it
  // was closed again.
  EXPECT_EQ(dev.openCount(QStringLiteral("startRemotePlay")), 0);
  EXPECT_EQ(other.openCount(QStringLiteral("startRemotePlay")), 0);
  EXPECT_EQ(notices, QStringList{QStringLiteral("T4651")});
}

TEST_F(PagePlaybackControlTest, SeekGoesToTheSynchronousSessionOrToTheWindowOfTheIndex) {
  fourWindows();
  // An independent window receives just the time of day; the synchronous session also needs the
  // date, which shows up in the text checked below.
  const QDate day(2024, 5, 15);
  // Independent playback: the window with that index; -1 or an unknown index nothing.
  EXPECT_TRUE(control->seek(day, QTime(8, 0), 3));
  EXPECT_EQ(windows[3]->seeks, QList<QTime>{QTime(8, 0)});
  EXPECT_FALSE(control->seek(day, QTime(8, 0), -1));
  // The windows have the indexes 0 to 3, so 7 matches none of them.
  EXPECT_FALSE(control->seek(day, QTime(8, 0), 7));
  // Synchronous playback: the row clicked does not matter.
  ASSERT_TRUE(control->playSynchronous());
  // Window 2 has no files and is not playing, yet the seek succeeds because the session takes it
  // whatever the index.
  EXPECT_TRUE(control->seek(day, QTime(9, 30), 2));
  EXPECT_TRUE(control->seek(day, QTime(9, 31), -1));
  const auto seeks = dev.calls(QStringLiteral("switchRemotePlayTime"));
  // Stops here if calls are missing, since the next line reads the first entry.
  ASSERT_EQ(seeks.size(), 2);
  EXPECT_EQ(seeks[0].text, QByteArray("2024-05-15 09:30:00"));
  // The index named window 2, but the seek must not be passed on to it as well.
  EXPECT_EQ(windows[2]->seeks.size(), 0);
}

TEST_F(PagePlaybackControlTest, StopEverythingEndsWindowsSessionAndSearches) {
  fourWindows();
  ASSERT_TRUE(control->playSynchronous());
  // Leaves a search open beside the running group, so that the one stop call has three kinds of
  // work to end: windows, session and search.
  ASSERT_TRUE(search->searchDay({SearchTarget{&dev, 5, 5, nullptr}},
                                DaySearchRequest{SearchSpan{QDate(2024, 5, 15), QTime(0, 0), QTime(23, 59, 59)},
                                                 0xFFFFFFFFull, QStringLiteral("main stream")},
                                {}));
  control->stopEverything();
  EXPECT_FALSE(sync->isRunning());
  for (auto& w : windows) EXPECT_FALSE(w->isPlaying()) << w->windowIndex();
  EXPECT_FALSE(search->isRunning());
  // The search's timeout must be disarmed as well, or it could still fire for a search that has
  // ended.
  EXPECT_FALSE(timeout.active);
  EXPECT_EQ(dev.openCount(QStringLiteral("searchRecordByDay")), 0);
  EXPECT_EQ(dev.openCount(QStringLiteral("startSyncPlayback")), 0);
  EXPECT_EQ(dev.openCount(QStringLiteral("startRemotePlay")), 0);
}

}  // namespace
