/*
 * Tests the timer manager, whose own thread, the time line, sleeps until the next entry is due and
 * then calls its function. The fixture puts it on a manual clock, so a test adds entries, waits
 * until the line sleeps, advances the time and waits for the callbacks. FiringLog supplies both
 * the callback and the user pointer, and records order and thread. Its latch counts callbacks over
 * the whole test, so WaitFor takes running totals, not the number since the last step.
 */
#include "sdk/base/SysMMTimerMngr.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "sdk/base/QvClock.h"
#include "sdk/base/RealTimeLatch.h"

namespace {

// Records which entries ran, in order, and on which thread.
class FiringLog {
 public:
  // Passed as the user pointer of an entry. Its address is also the identity by which
  // NotifyStopPlay and RemoveTimer pick entries, so entries sharing a tag belong to the same user.
  struct Tag {
    FiringLog* log;
    int id;
  };

  Tag* Make(int id) {
    // Each tag is allocated on its own because entries keep its address; tags stored directly in
    // the vector would move when it grows.
    m_tags.push_back(std::make_unique<Tag>(Tag{this, id}));
    return m_tags.back().get();
  }
  static int Fire(void* user) {
    auto* tag = static_cast<Tag*>(user);
    {
      std::lock_guard<std::mutex> lock(tag->log->m_mutex);
      tag->log->m_fired.push_back(tag->id);
      tag->log->m_threads.push_back(std::this_thread::get_id());
    }
    // Arrives after the record is written, so once WaitFor returns the entry can be found in
    // Fired().
    tag->log->m_latch.Arrive();
    return 0;
  }
  std::vector<int> Fired() {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_fired;
  }
  std::vector<std::thread::id> Threads() {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_threads;
  }
  bool WaitFor(int count) { return m_latch.WaitFor(count); }
  // Empties the records but not the latch, which goes on counting from its old total. Tags stay
  // alive too, as pending entries may still point to them.
  void Clear() {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_fired.clear();
    m_threads.clear();
  }

 private:
  std::mutex m_mutex;
  std::vector<int> m_fired;
  std::vector<std::thread::id> m_threads;
  std::vector<std::unique_ptr<Tag>> m_tags;
  RealTimeLatch m_latch;
};

// The clock is a member and so exists before SetUp creates the manager. TearDown destroys the
// manager while clock and log are still alive, so the line cannot touch them after their end.
class TimerMngrTest : public testing::Test {
 protected:
  // Whole milliseconds, so due times and wait deadlines line up exactly.
  TimerMngrTest() : m_clock(uint64_t(5000000) * 1000) {}
  void SetUp() override {
    m_mngr = Singleton<CSysMMTimerMngr>::instance();
    m_t0 = QvClockNowMs();
  }
  void TearDown() override { Singleton<CSysMMTimerMngr>::destroy(); }

  // The time line is asleep until its next entry is due.
  void ExpectLineAsleep() { ASSERT_TRUE(m_clock.WaitForSleepers(1)); }

  QVManualClock m_clock;
  CSysMMTimerMngr* m_mngr = nullptr;
  uint64_t m_t0 = 0;
  FiringLog m_log;
};

TEST_F(TimerMngrTest, RunsEntriesInDueOrderKeepingTheAddOrderOfEqualTimes) {
  const uint64_t offsets[] = {30, 10, 20, 10, 40, 20};
  // The id is the index in offsets. Sorted by time this gives 10: 1 and 3, 20: 2 and 5, 30: 0, 40:
  // 4.
  for (int i = 0; i < 6; ++i) ASSERT_EQ(m_mngr->AddTimer(m_t0 + offsets[i], &FiringLog::Fire, m_log.Make(i)), 0);
  ExpectLineAsleep();
  EXPECT_TRUE(m_log.Fired().empty());

  m_clock.AdvanceMs(10);
  ASSERT_TRUE(m_log.WaitFor(2));
  // The line sleeping again means its pass is over, so a wrongly fired third entry would already
  // be in the log.
  ExpectLineAsleep();
  EXPECT_EQ(m_log.Fired(), (std::vector<int>{1, 3}));

  m_clock.AdvanceMs(30);  // everything else is due in one pass
  ASSERT_TRUE(m_log.WaitFor(6));
  EXPECT_EQ(m_log.Fired(), (std::vector<int>{1, 3, 2, 5, 0, 4}));
}

TEST_F(TimerMngrTest, EntryDueInThePastRunsOnTheNextPass) {
  ASSERT_EQ(m_mngr->AddTimer(m_t0 - 100, &FiringLog::Fire, m_log.Make(1)), 0);
  ASSERT_EQ(m_mngr->AddTimer(0, &FiringLog::Fire, m_log.Make(2)), 0);
  ASSERT_TRUE(m_log.WaitFor(2));
  std::vector<int> fired = m_log.Fired();
  // Sorted because the line may run the first entry before the second is added, which leaves their
  // order open.
  std::sort(fired.begin(), fired.end());
  EXPECT_EQ(fired, (std::vector<int>{1, 2}));
  EXPECT_NE(m_log.Threads()[0], std::this_thread::get_id()) << "runs on the time line";
}

TEST_F(TimerMngrTest, EntriesWithinTwoMillisecondsRunAtOnce) {
  // Two milliseconds ahead is still within the firing threshold, three is not; the pair marks both
  // sides of the limit.
  ASSERT_EQ(m_mngr->AddTimer(m_t0 + 2, &FiringLog::Fire, m_log.Make(2)), 0);
  ASSERT_TRUE(m_log.WaitFor(1));  // the clock has not moved
  ASSERT_EQ(m_mngr->AddTimer(m_t0 + 3, &FiringLog::Fire, m_log.Make(3)), 0);
  ExpectLineAsleep();
  EXPECT_EQ(m_log.Fired(), (std::vector<int>{2}));

  // The threshold is applied only when the line is awake. After 2 ms just 1 ms is left, but the
  // line sleeps until the due time itself and not until 2 ms before it.
  m_clock.AdvanceMs(2);  // the line sleeps its full 3 ms
  EXPECT_TRUE(m_clock.WaitForSleepers(1));
  EXPECT_EQ(m_log.Fired(), (std::vector<int>{2}));

  m_clock.AdvanceMs(1);
  ASSERT_TRUE(m_log.WaitFor(2));
  EXPECT_EQ(m_log.Fired(), (std::vector<int>{2, 3}));
}

TEST_F(TimerMngrTest, AnEarlierEntryWakesTheLine) {
  ASSERT_EQ(m_mngr->AddTimer(m_t0 + 100, &FiringLog::Fire, m_log.Make(100)), 0);
  ExpectLineAsleep();
  // The line is already sleeping towards 100 ms. Had the new entry not woken it, it would sleep
  // past 10 ms and the wait below would fail.
  ASSERT_EQ(m_mngr->AddTimer(m_t0 + 10, &FiringLog::Fire, m_log.Make(10)), 0);
  ExpectLineAsleep();
  m_clock.AdvanceMs(10);
  ASSERT_TRUE(m_log.WaitFor(1));
  ExpectLineAsleep();
  EXPECT_EQ(m_log.Fired(), (std::vector<int>{10}));
}

TEST_F(TimerMngrTest, FarFutureEntryIsNotMistakenForAnOverdueOne) {
  // More than 2^31 ms ahead a 32-bit difference would wrap negative; the last
  // due time would overflow a deadline in microseconds.
  for (uint64_t due : {m_t0 + uint64_t(0x90000000), uint64_t(UINT64_MAX)}) {
    SCOPED_TRACE(due);
    FiringLog::Tag* tag = m_log.Make(1);
    ASSERT_EQ(m_mngr->AddTimer(due, &FiringLog::Fire, tag), 0);
    ExpectLineAsleep();
    m_clock.AdvanceMs(1000);
    // The line keeps sleeping. Waited for, not read at once: the line may
    // still be taking the added entry (its wake-up by AddTimer), between two
    // sleeps, when the clock moves.
    EXPECT_TRUE(m_clock.WaitForSleepers(1)) << "the line keeps sleeping";
    EXPECT_TRUE(m_log.Fired().empty());
    m_mngr->NotifyStopPlay(tag);  // runs it here and clears it for the next case
    EXPECT_EQ(m_log.Fired().size(), 1u);
    m_log.Clear();
  }
}

TEST_F(TimerMngrTest, NotifyStopPlayRunsOnlyThatUsersEntriesAtOnce) {
  FiringLog::Tag* p = m_log.Make(1);
  FiringLog::Tag* q = m_log.Make(2);
  ASSERT_EQ(m_mngr->AddTimer(m_t0 + 100, &FiringLog::Fire, p), 0);
  ASSERT_EQ(m_mngr->AddTimer(m_t0 + 150, &FiringLog::Fire, q), 0);
  ASSERT_EQ(m_mngr->AddTimer(m_t0 + 200, &FiringLog::Fire, p), 0);
  ASSERT_EQ(m_mngr->AddTimer(m_t0 + 300, &FiringLog::Fire, p), 0);
  ExpectLineAsleep();

  // The entries run on the calling thread before the call returns, so the log can be read without
  // waiting.
  m_mngr->NotifyStopPlay(p);
  EXPECT_EQ(m_log.Fired(), (std::vector<int>{1, 1, 1}));
  for (auto id : m_log.Threads()) EXPECT_EQ(id, std::this_thread::get_id());

  // Passes all of the original due times; an entry of p left behind would fire a second time and
  // spoil the expected list.
  m_clock.AdvanceMs(300);  // only q's entry is left
  ASSERT_TRUE(m_log.WaitFor(4));
  EXPECT_EQ(m_log.Fired(), (std::vector<int>{1, 1, 1, 2}));
}

TEST_F(TimerMngrTest, RemoveTimerDropsOnlyThatUsersEntriesWithoutRunningThem) {
  FiringLog::Tag* p = m_log.Make(1);
  FiringLog::Tag* q = m_log.Make(2);
  ASSERT_EQ(m_mngr->AddTimer(m_t0 + 10, &FiringLog::Fire, p), 0);  // the first entry
  ASSERT_EQ(m_mngr->AddTimer(m_t0 + 20, &FiringLog::Fire, q), 0);
  ASSERT_EQ(m_mngr->AddTimer(m_t0 + 30, &FiringLog::Fire, p), 0);
  ExpectLineAsleep();
  // Returns how many entries were removed; a user with none left gets 0, which is no error.
  EXPECT_EQ(m_mngr->RemoveTimer(p), 2u);
  EXPECT_EQ(m_mngr->RemoveTimer(p), 0u);
  m_clock.AdvanceMs(10);  // the line wakes for the removed entry and sleeps on
  ExpectLineAsleep();
  EXPECT_TRUE(m_log.Fired().empty());
  m_clock.AdvanceMs(20);
  ASSERT_TRUE(m_log.WaitFor(1));
  EXPECT_EQ(m_log.Fired(), (std::vector<int>{2}));
}

TEST_F(TimerMngrTest, DestroyWithPendingEntriesNeverCallsThem) {
  for (int i = 0; i < 3; ++i) ASSERT_EQ(m_mngr->AddTimer(m_t0 + 50 + i, &FiringLog::Fire, m_log.Make(i)), 0);
  ExpectLineAsleep();
  // Returns only after the line's thread has ended, so no callback can come later and the log may
  // go away.
  Singleton<CSysMMTimerMngr>::destroy();
  EXPECT_EQ(QvClockSleeperCount(), 0u) << "the time line has ended";
  m_clock.AdvanceMs(100);
  EXPECT_TRUE(m_log.Fired().empty());

  // A later use creates a fresh, working manager.
  CSysMMTimerMngr* fresh = Singleton<CSysMMTimerMngr>::instance();
  // Due now, so it fires without moving the clock. TearDown destroys this new manager; m_mngr
  // still points to the old one and must not be used any more.
  ASSERT_EQ(fresh->AddTimer(QvClockNowMs(), &FiringLog::Fire, m_log.Make(9)), 0);
  ASSERT_TRUE(m_log.WaitFor(1));
  EXPECT_EQ(m_log.Fired(), (std::vector<int>{9}));
}

TEST_F(TimerMngrTest, StoppedLineRunsNothingButNotifyStopPlayStillDoes) {
  FiringLog::Tag* p = m_log.Make(1);
  ASSERT_EQ(m_mngr->AddTimer(m_t0 + 10, &FiringLog::Fire, p), 0);
  // Stops the line but keeps the entries: 20 ms later the one due at 10 has not run, and
  // NotifyStopPlay still finds it.
  m_mngr->StopTimeWorkItem();
  m_clock.AdvanceMs(20);
  EXPECT_TRUE(m_log.Fired().empty());
  m_mngr->NotifyStopPlay(p);
  EXPECT_EQ(m_log.Fired(), (std::vector<int>{1}));
}

TEST_F(TimerMngrTest, RejectsANullFunction) {
  EXPECT_EQ(m_mngr->AddTimer(m_t0, nullptr, nullptr), -1);
}

TEST(SysMMTimerMngrRealClock, ShortTimerFiresAfterItsDueTime) {
  FiringLog log;
  CSysMMTimerMngr* mngr = Singleton<CSysMMTimerMngr>::instance();
  const uint64_t due = QvClockNowMs() + 20;
  ASSERT_EQ(mngr->AddTimer(due, &FiringLog::Fire, log.Make(1)), 0);
  ASSERT_TRUE(log.WaitFor(1));
  // An entry may run up to the threshold before its due time, so that much is added before
  // comparing.
  EXPECT_GE(QvClockNowMs() + CSysMMTimerMngr::kFireThresholdMs, due);
  // The log is a local variable, so the manager has to be destroyed before the function ends,
  // while a callback could still reach it.
  Singleton<CSysMMTimerMngr>::destroy();
}

}  // namespace
