// Stopping sessions of every kind while their statuses, data and pictures
// are arriving, and logging the device out under them: once a stop or the
// logout returns, nothing more reaches the session's receivers, and the
// sanitizer builds see no race, leak or use after free.
#include <gtest/gtest.h>

#include <list>

#include "support/TempDir.h"
#include "wrapper/SessionTestSupport.h"
#include "wrapper/sessions/base_instance.h"

using namespace sessiontest;

namespace {

constexpr int kRounds = 8;

// A download's first status comes with its first frame, after its session
// socket opened; under the thread sanitizer on a loaded machine the open's
// reply can miss the protocol timers (divided by 10 here) a few times over,
// each miss costing a reconnection, so the wait for it is longer than for
// a reply.
constexpr uint32_t kFirstStatusWaitMs = 3 * kWaitMs;

class SessionStop : public SessionSimTest {
 protected:
  // The device pushes its all-status report every 5 ms on its own timer,
  // whatever the client is doing.
  void SetUp() override { StartSim(SessionSimConfig(2, true, "[reports]\nstatus_interval_ms = 5\n")); }
  // The device's sessions stop before the folder of their files goes, also
  // when a test ends early: a download still running would open its file
  // in a folder that no longer exists.
  void TearDown() override { device.logout(); }

  // Time passes for the device: its pushed reports keep coming meanwhile.
  void LetReportsPass(size_t count = 10) { ReportsReach(loginRec, count); }
  // `count` more of the pushed reports reach `rec`.
  static void ReportsReach(wraptest::WrapperRecorder& rec, size_t count) {
    const size_t from = rec.Count();
    ASSERT_GE(rec.WaitFor([](const wraptest::WrapperEvent& e) { return e.kind == wraptest::EventKind::Raw; }, kWaitMs,
                          from + count),
              0);
  }

  // Starts a session of each kind that is busy right away.
  base_instance* StartBusy(int kind, TextLog& log, int32_t longIndex) {
    texts.emplace_back();
    std::string& json = texts.back();
    switch (kind) {
      case 0: {
        json = R"({"channel": 1})";
        _preview_param_ p{};
        p.json = json.c_str();
        p.status_callback = &TextLog::On;
        p.user = &log;
        return device.start_preview(&p);
      }
      case 1:
        json = R"({"channel": 0, "begin time": "2024-05-01 00:00:00", "end time": "2024-05-03 23:59:59"})";
        return device.search_record_by_day(json.c_str(), &TextLog::On, &log);
      case 2: {
        Json::Value r;
        r["index"] = longIndex;
        r["file name"] = dir.file("stop" + std::to_string(texts.size()) + ".mp4");
        r["begin time"] = TimeText(kJune10At10);
        r["end time"] = TimeText(kJune10At10 + 300);
        json = qvwrapper::WriteJsonText(r);
        return device.start_download_by_time(json.c_str(), &TextLog::On, &log);
      }
      default: {
        Json::Value r;
        r["channel"] = 2;
        r["begin time"] = TimeText(kJune10At10);
        r["end time"] = TimeText(kJune10At10 + 300);
        json = qvwrapper::WriteJsonText(r);
        remote_playback_param p{};
        p.json = json.c_str();
        p.status_callback = &TextLog::On;
        p.user = &log;
        return device.start_remote_playback(&p);
      }
    }
  }

  int32_t LongRecordingIndex() {
    TextLog& log = NewLog();
    base_instance* search = device.search_record_by_day(
        R"({"channel": 0, "begin time": "2024-06-10 00:00:00", "end time": "2024-06-10 23:59:59"})", &TextLog::On,
        &log);
    EXPECT_NE(search, nullptr);
    EXPECT_GE(log.WaitForNull(kWaitMs), 0);
    keep = search;
    return log.Texts().empty() ? 0 : log.Texts()[0]["index"].asInt();
  }

  qvtest::TempDir dir;
  std::list<std::string> texts;
  base_instance* keep = nullptr;
};

}  // namespace

TEST_F(SessionStop, NoStatusAfterAStopReturns) {
  const int32_t index = LongRecordingIndex();
  for (int kind = 0; kind < 4; ++kind) {
    for (int round = 0; round < kRounds; ++round) {
      SCOPED_TRACE(std::to_string(kind) + "/" + std::to_string(round));
      TextLog& log = NewLog();
      base_instance* session = StartBusy(kind, log, index);
      ASSERT_NE(session, nullptr);
      // Stop at different moments: at once, or once texts are coming.
      if (round % 2 == 1) {
        ASSERT_GE(log.WaitFor([](const Json::Value&) { return true; }, kWaitMs), 0);
      }
      EXPECT_EQ(device.stop_session(session), 0);
      const size_t seen = log.Count();
      LetReportsPass();
      EXPECT_EQ(log.Count(), seen);
      EXPECT_TRUE(log.AllParsed());
    }
  }
  EXPECT_EQ(device.session_count(), 1u);  // the search that found the download's file
}

TEST_F(SessionStop, LogoutStopsEverySessionUnderWay) {
  const int32_t index = LongRecordingIndex();
  std::vector<TextLog*> busy;
  for (int kind = 0; kind < 4; ++kind)
    for (int copies = 0; copies < 2; ++copies) {
      busy.push_back(&NewLog());
      ASSERT_NE(StartBusy(kind, *busy.back(), index), nullptr);
    }
  for (size_t i = 0; i < busy.size(); ++i)
    ASSERT_GE(busy[i]->WaitFor([](const Json::Value&) { return true; }, kFirstStatusWaitMs), 0)
        << "session of kind " << i / 2;
  EXPECT_EQ(device.logout(), 0);
  EXPECT_EQ(device.session_count(), 0u);
  std::vector<size_t> seen;
  for (TextLog* log : busy) seen.push_back(log->Count());
  // Another device keeps receiving while this one stays silent.
  wraptest::WrapperRecorder otherRec;
  CQVDevice other;
  Login(other, otherRec);
  ReportsReach(otherRec, 10);
  for (size_t i = 0; i < busy.size(); ++i) EXPECT_EQ(busy[i]->Count(), seen[i]) << i;
}

TEST_F(SessionStop, DevicelessSessionsStopWhilePicturesArrive) {
  const int32_t index = LongRecordingIndex();
  const std::string file = dir.file("long.mp4");
  ASSERT_TRUE(DownloadByTime(index, file, kJune10At10, kJune10At10 + 20));
  auto watch = [](base_instance* session, PictureLog& pictures) {
    PictureCallbackParam shown{};
    shown.callback = &PictureLog::On;
    shown.user = &pictures;
    EXPECT_EQ(QVPlayRegisterPictureCallback(session->player(), &shown), 0);
  };
  for (int kind = 0; kind < 2; ++kind) {
    for (int round = 0; round < kRounds; ++round) {
      SCOPED_TRACE(std::to_string(kind) + "/" + std::to_string(round));
      std::list<PictureLog> pictures;
      base_instance* session = nullptr;
      if (kind == 0) {
        // A local playback, its player started once its pictures are watched.
        Json::Value r;
        r["file name"] = file;
        r["sync play"] = true;
        texts.push_back(qvwrapper::WriteJsonText(r));
        _local_playback_param_ p{};
        p.json = texts.back().c_str();
        p.playback_callback = &TextLog::On;
        p.user = &NewLog();
        session = CQVDevice::start_local_playback(&p);
        ASSERT_NE(session, nullptr);
        watch(session, pictures.emplace_back());
        QVPlayStartPlay(session->player());
      } else {
        // A synchronised playback of two remote playbacks.
        std::vector<base_instance*> members;
        for (uint32_t channel : {0u, 3u}) {
          Json::Value r;
          r["channel"] = channel;
          r["begin time"] = TimeText(kJune10At10);
          r["end time"] = TimeText(kJune10At10 + 300);
          r["sync play"] = true;
          texts.push_back(qvwrapper::WriteJsonText(r));
          remote_playback_param p{};
          p.json = texts.back().c_str();
          p.status_callback = &TextLog::On;
          p.user = &NewLog();
          members.push_back(device.start_remote_playback(&p));
          ASSERT_NE(members.back(), nullptr);
          watch(members.back(), pictures.emplace_back());
        }
        sync_playback_param p{};
        p.sessions = reinterpret_cast<void**>(members.data());
        p.count = 2;
        p.status_callback = &TextLog::On;
        p.user = &NewLog();
        session = CQVDevice::start_sync_playback(&p);
        ASSERT_NE(session, nullptr);
      }
      if (round % 2 == 1) {
        ASSERT_TRUE(pictures.front().WaitForCount(5, kWaitMs));
      }
      EXPECT_EQ(CQVDevice::stop_local_playback(session), 0);
      std::vector<size_t> seen;
      for (const PictureLog& p : pictures) seen.push_back(p.Count());
      LetReportsPass();
      size_t i = 0;
      for (const PictureLog& p : pictures) EXPECT_EQ(p.Count(), seen[i++]);
    }
  }
  EXPECT_EQ(device.session_count(), 1u);  // the search that found the file
}
