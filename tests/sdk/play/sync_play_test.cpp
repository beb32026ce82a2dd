// Synchronised playback under a manual clock: four local files whose
// pictures lie 10 ms apart are shown on one time line, so that at every
// moment the pictures on screen differ by at most one frame interval, at
// normal and double speed, through a pause and after a member left; the
// group's waits follow the picture times scaled by the mode, and the end of
// all members is reported once.
//
// The test moves the clock only while the time line rests, and after each
// move it waits until the time line has left the wait the clock reached:
// the time line's deadline stays readable for a moment after the clock
// passed it, and a loaded machine can stretch that moment.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <mutex>
#include <thread>

#include "StreamHarness.h"
#include "sdk/base/QvClock.h"
#include "sdk/play/PlayFileUtil.h"
#include "sdk/play/PlayTestUtil.h"
#include "sdk/play/SyncPlay.h"

namespace {

using qvplaytest::StreamHarness;
using qvtest::MediaFrame;

constexpr uint64_t kOffsetUs = 10000;  // member k's pictures lie k x 10 ms later
constexpr int64_t kSyncFrameUs = 40000;
// Real-time bound of every wait for the time line: fails only a hung run.
constexpr auto kGiveUp = std::chrono::seconds(20);

class SyncGroup {
 public:
  static void OnMessage(unsigned code, void* user) {
    auto* self = static_cast<SyncGroup*>(user);
    std::lock_guard<std::mutex> lock(self->m_mutex);
    self->m_codes.push_back(code);
  }
  size_t CodeCount(unsigned code) {
    std::lock_guard<std::mutex> lock(m_mutex);
    return static_cast<size_t>(std::count(m_codes.begin(), m_codes.end(), code));
  }

 private:
  std::mutex m_mutex;
  std::vector<unsigned> m_codes;
};

class SyncPlayTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto frames = qvplaytest::loadFixture("h264_cif");
    m_reference = qvplaytest::fixtureReferenceMd5("h264_cif");
    ASSERT_EQ(m_reference.size(), frames.size());
    m_t0 = frames[0].head.Time;
    const char* names[] = {"m0.rf", "m1.mp4", "m2.avi", "m3.rf"};
    for (size_t k = 0; k < 4; ++k) {
      std::vector<MediaFrame> shifted = frames;
      for (auto& f : shifted) {
        f.head.Time += k * kOffsetUs;
        f.head.PlayTime += k * kOffsetUs;
      }
      ASSERT_TRUE(qvplaytest::writeRecordFile(m_dir.file(names[k]), shifted));
      m_members.push_back(std::make_unique<StreamHarness>(QVPLAY_KIND_LOCAL_FILE));
      ASSERT_EQ(QVPlayOpenPlayFile(m_members[k]->handle(), m_dir.file(names[k]).c_str()), 0);
    }
  }

  // Time of the picture member k shows, -1 before its first.
  int64_t ShownTime(size_t k) const {
    const auto shown = m_members[k]->distinctPictures();
    if (shown.empty()) return -1;
    const int index = qvplaytest::indexOf(m_reference, shown.back().md5);
    EXPECT_GE(index, 0);
    return static_cast<int64_t>(index) * kSyncFrameUs + static_cast<int64_t>(k * kOffsetUs);
  }

  // Waits (real time) until the time line sleeps on the clock and the
  // members it drives are idle; returns the clock time it sleeps until.
  // Only called once the time line has left any wait the clock reached
  // (AdvanceClock), so the deadline read here is one it has yet to reach.
  uint64_t WaitUntilIdle(CSyncPlay* group, const std::vector<size_t>& active) {
    const auto giveUp = std::chrono::steady_clock::now() + kGiveUp;
    while (std::chrono::steady_clock::now() < giveUp) {
      const uint64_t deadline = group->SleepDeadlineMs();
      bool idle = deadline != 0;
      // The member due next is scheduled while the time line sleeps; no
      // decode or render step runs anywhere.
      for (size_t k : active) idle = idle && m_members[k]->play()->IsQuiescent();
      if (idle && group->SleepDeadlineMs() == deadline && QvClockWaitForSleepers(1, 1000)) return deadline;
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    ADD_FAILURE() << "the time line did not come to rest: deadline " << group->SleepDeadlineMs() << " now "
                  << QvClockNowMs() << " sleepers " << QvClockSleeperCount() << [&] {
                       std::string s;
                       for (size_t k : active)
                         s += " m" + std::to_string(k) + " q" + std::to_string(m_members[k]->play()->IsQuiescent()) +
                              " r" + std::to_string(m_members[k]->play()->RenderScheduled()) + " shown " +
                              std::to_string(m_members[k]->distinctPictures().size()) + " queued " +
                              std::to_string(m_members[k]->play()->QueuedFrames()) + "/" +
                              std::to_string(m_members[k]->play()->QueuedPictures());
                       return s;
                     }();
    return 0;
  }

  // Moves the clock on by `ms` from a rest. When that reaches the time
  // line's deadline, waits (real time) until the time line has left that
  // wait: until then it still reads as resting at the old deadline, and a
  // rest read too early lets the test move on while the step it waits for
  // has not run (the clock then advances by nothing, or the mode changes
  // before the picture that was due is shown).
  void AdvanceClock(CSyncPlay* group, uint64_t ms) {
    const uint64_t deadline = group->SleepDeadlineMs();
    QvClockAdvanceMs(ms);
    if (deadline == 0 || QvClockNowMs() < deadline) return;
    const auto giveUp = std::chrono::steady_clock::now() + kGiveUp;
    while (group->SleepDeadlineMs() == deadline) {
      if (std::chrono::steady_clock::now() >= giveUp) {
        ADD_FAILURE() << "the time line did not leave its wait until " << deadline << " at " << QvClockNowMs();
        return;
      }
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
  }

  // At a moment of rest: the pictures on screen differ by one frame
  // interval at most.
  void ExpectInStep(const std::vector<size_t>& active, const char* phase) {
    int64_t low = INT64_MAX, high = INT64_MIN;
    for (size_t k : active) {
      const int64_t t = ShownTime(k);
      if (t < 0) return;  // not every member has shown its first picture yet
      low = std::min(low, t);
      high = std::max(high, t);
    }
    EXPECT_LE(high - low, kSyncFrameUs) << phase << [&] {
      std::string s;
      for (size_t k : active) s += " " + std::to_string(ShownTime(k) / 1000);
      return s;
    }();
  }

  qvplaytest::TempDir m_dir;
  std::vector<std::string> m_reference;
  uint64_t m_t0 = 0;
  std::vector<std::unique_ptr<StreamHarness>> m_members;
};

}  // namespace

TEST(SyncPlay, PtsScalesWithTheModeAndGroupsRefuseNullMembers) {
  const struct {
    int mode;
    uint64_t out;
  } cases[] = {{1, 40000}, {4, 80000}, {5, 160000}, {6, 320000}, {7, 640000},
               {16, 20000}, {17, 10000}, {18, 5000}, {19, 2500}, {3, 40000}};
  for (const auto& c : cases) EXPECT_EQ(CSyncPlay::CalculatePts(40000, c.mode), c.out) << c.mode;
  void* group = QVPlayCreatePlayInstance(QVPLAY_KIND_SYNC_PLAY);
  EXPECT_EQ(QVPlayAddSyncPlayInstance(group, nullptr), -1);
  EXPECT_EQ(QVPlayDelSyncPlayInstance(group, nullptr), -1);
  EXPECT_EQ(QVPlayStartPlay(group), -1);  // no member
  EXPECT_EQ(QVPlaySetPlayMode(group, 16, 0), 0);
  EXPECT_EQ(QVPlayGetPlayMode(group), 1);  // stopped: no change
  QVPlayDestroyPlayInstance(group);
}

TEST_F(SyncPlayTest, FourMembersStayWithinOneFrameThroughSpeedPauseAndARemoval) {
  QVManualClock clock;
  auto* group = static_cast<CSyncPlay*>(QVPlayCreatePlayInstance(QVPLAY_KIND_SYNC_PLAY));
  SyncGroup messages;
  QVPlaySetCallbackMessageEx(group, &SyncGroup::OnMessage, &messages);
  for (auto& m : m_members) ASSERT_EQ(QVPlayAddSyncPlayInstance(group, m->handle()), 0);
  ASSERT_EQ(QVPlayAddSyncPlayInstance(group, m_members[0]->handle()), 0);  // twice: once a member
  EXPECT_EQ(group->MemberCount(), 4u);
  ASSERT_EQ(QVPlayStartPlay(group), 0);
  std::vector<size_t> active = {0, 1, 2, 3};

  // Runs until the group time passes `untilUs` after the start; checks the
  // step at every rest and the waits against the picture times. A phase
  // that does not get there fails: its checks would have seen nothing.
  auto run = [&](uint64_t untilUs, uint64_t divisor, const char* phase) {
    uint64_t lastTime = 0, lastDeadline = 0;
    // The first rests after a change of mode may still be waits of the
    // mode before (a pause's 40 ms look): the waits are compared from the
    // third rest on.
    for (int guard = 0; guard < 2000; ++guard) {
      const uint64_t deadline = WaitUntilIdle(group, active);
      if (deadline == 0) return;
      ExpectInStep(active, phase);
      const uint64_t now = QVPlayGetCurPlayedTime(group);
      if (now - m_t0 >= untilUs) return;
      // The wait before the next picture is its distance from the last,
      // scaled by the mode.
      if (guard >= 2 && now > lastTime && deadline > lastDeadline) {
        EXPECT_NEAR(double(deadline - lastDeadline), double(now - lastTime) / 1000.0 / double(divisor), 1.0) << phase;
      }
      lastTime = now;
      lastDeadline = deadline;
      AdvanceClock(group, deadline - QvClockNowMs());
    }
    ADD_FAILURE() << phase << ": the group time stayed at " << (QVPlayGetCurPlayedTime(group) - m_t0) << " us";
  };
  run(800000, 1, "normal speed");
  ASSERT_EQ(QVPlaySetPlayMode(group, QVPLAY_MODE_FAST2, 0), 0);
  EXPECT_EQ(QVPlayGetPlayMode(group), QVPLAY_MODE_FAST2);
  run(1600000, 2, "double speed");

  ASSERT_EQ(QVPlaySetPlayMode(group, QVPLAY_MODE_PAUSE, 0), 0);
  std::vector<size_t> distinctBefore, countBefore;
  WaitUntilIdle(group, active);
  for (size_t k : active) {
    distinctBefore.push_back(m_members[k]->distinctPictures().size());
    countBefore.push_back(m_members[k]->log().PictureCount());
  }
  for (int i = 0; i < 10; ++i) {
    AdvanceClock(group, 40);
    WaitUntilIdle(group, active);
  }
  for (size_t k : active) {
    EXPECT_EQ(m_members[k]->distinctPictures().size(), distinctBefore[k]) << k;  // nothing advances
    EXPECT_GE(m_members[k]->log().PictureCount(), countBefore[k] + 5) << k;    // but is shown again
  }
  ExpectInStep(active, "pause");

  ASSERT_EQ(QVPlaySetPlayMode(group, QVPLAY_MODE_NORMAL, 0), 0);
  run(2200000, 1, "after the pause");
  // A member leaves mid-play: told by code 33; the others go on in step.
  ASSERT_EQ(QVPlayDelSyncPlayInstance(group, m_members[3]->handle()), 0);
  active = {0, 1, 2};
  run(2600000, 1, "after the removal");
  EXPECT_TRUE(m_members[3]->waitForCode(QVPLAY_MSG_LEFT_SYNC, 1, 5000));
  EXPECT_EQ(group->MemberCount(), 3u);
  // The last picture is member 2's; once it is due, every member ends.
  run((m_reference.size() - 1) * kSyncFrameUs + 2 * kOffsetUs, 1, "to the end");
  // Every member ended: reported once, and the group idles until stopped.
  for (int i = 0; i < 5; ++i) {
    AdvanceClock(group, 40);
    WaitUntilIdle(group, active);
  }
  EXPECT_EQ(messages.CodeCount(QVPLAY_MSG_STREAM_END), 1u);
  for (size_t k : active) {
    std::vector<std::string> shown;
    for (const auto& p : m_members[k]->distinctPictures()) shown.push_back(p.md5);
    EXPECT_EQ(shown, m_reference) << k;
  }
  ASSERT_EQ(QVPlayStopPlay(group), 0);
  EXPECT_EQ(QVPlayGetPlayMode(group), 1);
  EXPECT_EQ(QVPlayGetCurPlayedTime(group), 0u);
  QVPlayDestroyPlayInstance(group);
}

TEST_F(SyncPlayTest, AMemberThatNeverReportsDoesNotStopTheOthersAndOneAddedWhileRunningJoins) {
  QVManualClock clock;
  auto* group = static_cast<CSyncPlay*>(QVPlayCreatePlayInstance(QVPLAY_KIND_SYNC_PLAY));
  // A remote playback member whose frames never come.
  StreamHarness silent(QVPLAY_KIND_NET_FILE);
  ASSERT_EQ(QVPlayAddSyncPlayInstance(group, m_members[0]->handle()), 0);
  ASSERT_EQ(QVPlayAddSyncPlayInstance(group, silent.handle()), 0);
  ASSERT_EQ(QVPlayStartPlay(group), 0);
  // The time line waits up to its stall time for the silent member, then
  // goes on without it.
  ASSERT_TRUE(clock.WaitForSleepers(1));
  const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (m_members[0]->distinctPictures().size() < 20 && std::chrono::steady_clock::now() < giveUp) {
    QvClockAdvanceMs(20);
    m_members[0]->waitQuiescent();
  }
  EXPECT_GE(m_members[0]->distinctPictures().size(), 20u);
  // A member added while running is started at the group's mode and joins
  // the time line.
  ASSERT_EQ(QVPlaySetPlayMode(group, QVPLAY_MODE_FAST2, 0), 0);
  ASSERT_EQ(QVPlayAddSyncPlayInstance(group, m_members[1]->handle()), 0);
  while (m_members[1]->distinctPictures().size() < 10 && std::chrono::steady_clock::now() < giveUp) {
    QvClockAdvanceMs(20);
    m_members[1]->waitQuiescent();
  }
  EXPECT_GE(m_members[1]->distinctPictures().size(), 10u);
  EXPECT_EQ(QVPlayGetPlayMode(m_members[1]->handle()), QVPLAY_MODE_FAST2);
  ASSERT_EQ(QVPlayStopPlay(group), 0);
  EXPECT_FALSE(m_members[1]->play()->IsPlaying());
  QVPlayDestroyPlayInstance(group);
}
