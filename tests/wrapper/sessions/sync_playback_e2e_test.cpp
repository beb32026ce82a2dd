// Synchronised playback of remote playback sessions through the device
// object against the simulator: four members on one time line never drift
// more than one frame interval apart, at normal and double speed and after
// a seek; members join, leave and are refused twice; the end of the time
// line is reported; a device logout detaches the members under a playing
// group, which still stops and frees them.
#include <gtest/gtest.h>

#include <algorithm>
#include <list>
#include <utility>

#include "wrapper/SessionTestSupport.h"
#include "wrapper/sessions/local_playback.h"
#include "wrapper/sessions/sync_playback.h"

using namespace sessiontest;

namespace {

class SyncPlaybackE2E : public SessionSimTest {
 protected:
  void SetUp() override { StartSim(SessionSimConfig(2, true)); }

  // A remote playback of the channel waiting for a group, its pictures
  // watched.
  base_instance* Member(uint32_t channel, PictureLog* pictures, int64_t from = kJune10At10,
                        int64_t to = kJune10At10 + 300, bool syncPlay = true) {
    Json::Value r;
    r["channel"] = channel;
    r["begin time"] = TimeText(from);
    r["end time"] = TimeText(to);
    r["sync play"] = syncPlay;
    texts.push_back(qvwrapper::WriteJsonText(r));
    remote_playback_param p{};
    p.json = texts.back().c_str();
    p.status_callback = &TextLog::On;
    p.user = &NewLog();
    base_instance* session = device.start_remote_playback(&p);
    EXPECT_NE(session, nullptr);
    if (session != nullptr && pictures != nullptr) {
      EXPECT_EQ(pictures->Watch(session->player()), 0);
    }
    return session;
  }

  base_instance* Group(std::vector<base_instance*> members, TextLog* log = nullptr) {
    sync_playback_param p{};
    p.sessions = reinterpret_cast<void**>(members.data());
    p.count = static_cast<int32_t>(members.size());
    p.status_callback = log != nullptr ? &TextLog::On : nullptr;
    p.user = log;
    return CQVDevice::start_sync_playback(&p);
  }

  // Waits until each log holds `count` more distinct pictures than at `from`;
  // a failure names what each member showed.
  static ::testing::AssertionResult WaitForPictures(std::vector<PictureLog>& logs, const std::vector<size_t>& from,
                                                    size_t count) {
    const auto fresh = [&](size_t m) {
      const std::vector<ShownPicture> all = logs[m].Pictures();
      return Distinct({all.begin() + std::min(from[m], all.size()), all.end()});
    };
    if (qvnettest::WaitUntil(
            [&] {
              for (size_t m = 0; m < logs.size(); ++m) {
                if (fresh(m).size() < count) return false;
              }
              return true;
            },
            kWaitMs)) {
      return ::testing::AssertionSuccess();
    }
    ::testing::AssertionResult failure = ::testing::AssertionFailure();
    for (size_t m = 0; m < logs.size(); ++m) {
      const std::vector<ShownPicture> shown = fresh(m);
      failure << "member " << m << ": " << shown.size() << " pictures";
      if (!shown.empty())
        failure << " up to " << (shown.back().timeUs - uint64_t(kJune10At10) * 1000000) / 1000 << " ms";
      failure << "; ";
    }
    return failure;
  }
  static std::vector<size_t> Counts(const std::vector<PictureLog>& logs) {
    std::vector<size_t> counts;
    for (const PictureLog& l : logs) counts.push_back(l.Count());
    return counts;
  }

  // The largest gap between the members' last shown times, at every picture
  // shown from `from` on once each member has shown one.
  static int64_t Drift(const std::vector<PictureLog>& logs, const std::vector<size_t>& from) {
    struct Event {
      std::chrono::steady_clock::time_point at;
      size_t member;
      uint64_t timeUs;
    };
    std::vector<Event> events;
    for (size_t m = 0; m < logs.size(); ++m) {
      const std::vector<ShownPicture> all = logs[m].Pictures();
      for (size_t i = from[m]; i < all.size(); ++i) events.push_back({all[i].at, m, all[i].timeUs});
    }
    std::sort(events.begin(), events.end(), [](const Event& a, const Event& b) { return a.at < b.at; });
    std::vector<uint64_t> last(logs.size(), 0);
    int64_t drift = 0;
    for (const Event& e : events) {
      last[e.member] = e.timeUs;
      if (std::count(last.begin(), last.end(), 0u) != 0) continue;
      const auto [lo, hi] = std::minmax_element(last.begin(), last.end());
      drift = std::max<int64_t>(drift, int64_t(*hi) - int64_t(*lo));
    }
    return drift;
  }

  std::list<std::string> texts;
};

}  // namespace

TEST_F(SyncPlaybackE2E, FourMembersNeverDriftMoreThanOneFrameApart) {
  std::vector<PictureLog> pictures(4);
  std::vector<base_instance*> members;
  for (uint32_t c = 0; c < 4; ++c) members.push_back(Member(c, &pictures[c]));
  base_instance* group = Group(members, &NewLog());
  ASSERT_NE(group, nullptr);
  StopOnExit stopper([group] { return CQVDevice::stop_local_playback(group); });

  std::vector<size_t> from(4, 0);
  ASSERT_TRUE(WaitForPictures(pictures, from, 50));
  EXPECT_LE(Drift(pictures, from), int64_t(kFrameUs));
  for (uint32_t c = 0; c < 4; ++c) {
    const std::vector<ShownPicture> shown = Distinct(pictures[c].Pictures());
    EXPECT_EQ(shown.front().timeUs, uint64_t(kJune10At10) * 1000000) << c;
    for (const ShownPicture& s : shown) EXPECT_EQ(s.reading.channel, int(c));
  }

  ASSERT_EQ(group->set_play_mode(R"({"operation type": "2 times faster"})"), 0);
  EXPECT_EQ(group->set_play_mode(R"({"operation type": "2 times reverse"})"), -1);
  from = Counts(pictures);
  ASSERT_TRUE(WaitForPictures(pictures, from, 50));
  EXPECT_LE(Drift(pictures, from), int64_t(kFrameUs));

  // A seek moves every member to the instant, still together.
  ASSERT_EQ(group->seek_by_time(TimeText(kJune10At10 + 120).c_str()), 0);
  from = Counts(pictures);
  ASSERT_TRUE(qvnettest::WaitUntil(
      [&] {
        for (PictureLog& log : pictures) {
          const std::vector<ShownPicture> all = log.Pictures();
          if (std::none_of(all.begin(), all.end(),
                           [](const ShownPicture& s) { return s.timeUs == uint64_t(kJune10At10 + 120) * 1000000; }))
            return false;
        }
        return true;
      },
      kWaitMs));
  std::vector<size_t> afterSeek;
  for (PictureLog& log : pictures) {
    const std::vector<ShownPicture> all = log.Pictures();
    afterSeek.push_back(
        std::find_if(all.begin(), all.end(),
                     [](const ShownPicture& s) { return s.timeUs == uint64_t(kJune10At10 + 120) * 1000000; }) -
        all.begin());
  }
  ASSERT_TRUE(WaitForPictures(pictures, afterSeek, 40));
  EXPECT_LE(Drift(pictures, afterSeek), int64_t(kFrameUs));

  // Stopping the group stops and frees its members, which leave the device.
  EXPECT_EQ(device.stop_playback(members[0]), 0);  // a member: only marked
  EXPECT_EQ(stopper.Now(), 0);
  EXPECT_EQ(device.session_count(), 0u);
}

TEST_F(SyncPlaybackE2E, MembersJoinLeaveAndAreTakenInOnce) {
  wraptest::LogCapture lines;
  PictureLog a, b, c, d;
  base_instance* ma = Member(0, &a);
  base_instance* mb = Member(1, &b);
  base_instance* mc = Member(2, &c);
  base_instance* playing = Member(3, nullptr, kJune10At10, kJune10At10 + 300, false);
  // Refused before anything is touched: a repeated member, a playback that
  // is not waiting for a group.
  EXPECT_EQ(Group({ma, ma}), nullptr);
  EXPECT_EQ(Group({ma, playing}), nullptr);
  EXPECT_FALSE(ma->in_sync_group());
  EXPECT_TRUE(ma->running());

  base_instance* group = Group({ma, mb});
  ASSERT_NE(group, nullptr);
  StopOnExit stopper([group] { return CQVDevice::stop_local_playback(group); });
  EXPECT_EQ(Group({mb, mc}), nullptr);  // mb is that group's
  EXPECT_EQ(CQVDevice::sync_playback_add_session(group, mc), 0);
  EXPECT_EQ(CQVDevice::sync_playback_add_session(group, mc), -1);
  EXPECT_EQ(CQVDevice::sync_playback_add_session(group, playing), -1);
  EXPECT_EQ(CQVDevice::sync_playback_add_session(group, nullptr), -1);
  EXPECT_EQ(CQVDevice::sync_playback_add_session(nullptr, mc), -1);
  local_playback local;
  EXPECT_EQ(CQVDevice::sync_playback_add_session(group, &local), -1);
  EXPECT_EQ(static_cast<sync_playback*>(group)->member_count(), 3u);
  ASSERT_TRUE(c.WaitForCount(10, kWaitMs));

  // Leaving: the player lets the member go and it stops playing; it stays
  // the group's.
  EXPECT_EQ(CQVDevice::sync_playback_del_session(group, mb), 0);
  EXPECT_EQ(CQVDevice::sync_playback_del_session(group, mb), -1);
  ASSERT_TRUE(qvnettest::WaitUntil([&] { return mb->player() == nullptr; }, kWaitMs));
  const size_t seenB = b.Count();
  ASSERT_TRUE(a.WaitForCount(a.Count() + 25, kWaitMs));
  EXPECT_EQ(b.Count(), seenB);
  EXPECT_EQ(device.stop_playback(mb), 0);  // only marked: the group owns it
  EXPECT_FALSE(device.is_session_exist(mb));
  EXPECT_FALSE(mb->running());

  // Down to one member: the group stops, keeping its members, out of the
  // device's list; a new member starts it again.
  EXPECT_EQ(CQVDevice::sync_playback_del_session(group, ma), 0);
  EXPECT_EQ(CQVDevice::sync_playback_del_session(group, mc), 0);
  EXPECT_EQ(group->player(), nullptr);
  EXPECT_EQ(device.session_count(), 1u);  // the one playing on its own
  base_instance* md = Member(1, &d);
  EXPECT_EQ(CQVDevice::sync_playback_add_session(group, md), 0);
  ASSERT_TRUE(d.WaitForCount(10, kWaitMs));
  EXPECT_EQ(stopper.Now(), 0);
  EXPECT_EQ(device.session_count(), 1u);
  EXPECT_EQ(device.stop_playback(playing), 0);
  const std::vector<std::string> log = lines.Lines();
  EXPECT_EQ(std::count(log.begin(), log.end(), "[:] call <sync_playback start> result:fail\n"), 3);
}

TEST_F(SyncPlaybackE2E, TheEndOfTheTimeLineIsReported) {
  TextLog& log = NewLog();
  PictureLog a, b;
  base_instance* group =
      Group({Member(0, &a, kJune10At10, kJune10At10 + 2), Member(1, &b, kJune10At10, kJune10At10 + 2)}, &log);
  ASSERT_NE(group, nullptr);
  StopOnExit stopper([group] { return CQVDevice::stop_local_playback(group); });
  const int end = log.WaitForStatus("file play end", kWaitMs);
  ASSERT_GE(end, 0);
  EXPECT_EQ(log.Texts()[end]["channel"].asUInt(), 4294967295u);
  EXPECT_EQ(Distinct(a.Pictures()).size(), 2 * kFps);
  EXPECT_EQ(Distinct(b.Pictures()).size(), 2 * kFps);
  EXPECT_EQ(stopper.Now(), 0);
}

TEST_F(SyncPlaybackE2E, ALogoutDetachesTheMembersOfAPlayingGroup) {
  std::vector<PictureLog> pictures(2);
  base_instance* first = Member(0, &pictures[0]);
  base_instance* second = Member(1, &pictures[1]);
  base_instance* group = Group({first, second});
  ASSERT_NE(group, nullptr);
  StopOnExit stopper([group] { return CQVDevice::stop_local_playback(group); });
  ASSERT_TRUE(WaitForPictures(pictures, {0, 0}, 10));
  wraptest::LogCapture lines;
  EXPECT_EQ(device.logout(), 0);
  EXPECT_EQ(first->device(), nullptr);
  EXPECT_EQ(second->device(), nullptr);
  EXPECT_FALSE(first->running());
  // Detached members neither join nor leave by the device's rules any more;
  // the group still seeks, stops and frees them.
  EXPECT_EQ(CQVDevice::sync_playback_del_session(group, first), -1);
  EXPECT_EQ(group->seek_by_time(TimeText(kJune10At10 + 10).c_str()), 0);
  EXPECT_EQ(stopper.Now(), 0);
  const std::vector<std::string> log = lines.Lines();
  EXPECT_EQ(std::count_if(log.begin(), log.end(),
                          [](const std::string& l) {
                            return l.find("<logout_clear_instance> name:remote_playback") != std::string::npos;
                          }),
            2);
  // The device logs in again and plays.
  Login(device, loginRec);
  PictureLog again;
  base_instance* member = Member(2, &again, kJune10At10, kJune10At10 + 300, false);
  ASSERT_NE(member, nullptr);
  EXPECT_EQ(device.stop_playback(member), 0);
}
