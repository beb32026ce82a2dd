// Remote playback sessions through the device object against the
// simulator: mode changes reopen the stream with the device's speed code
// exactly when the device takes part, a reopening before anything played
// asks for the requested begin (never 1970), reverse modes need the
// device's reverse playback, seeks ask for the new instant to the end of
// the day, and failed starts leave nothing behind.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <list>

#include "sdk/base/ByteOrder.h"
#include "support/WallClock.h"
#include "wrapper/SessionTestSupport.h"
#include "wrapper/sessions/remote_playback.h"

using namespace sessiontest;

namespace {

constexpr uint16_t kOpen = 121;
constexpr uint16_t kControl = 124;

class RemotePlayback : public SessionSimTest {
 protected:
  remote_playback_param Param(const std::string& json, TextLog& log) {
    texts.push_back(json);
    remote_playback_param p{};
    p.device = &device;
    p.json = texts.back().c_str();
    p.status_callback = &TextLog::On;
    p.user = &log;
    return p;
  }

  static std::string Request(uint32_t channel, int64_t begin, int64_t end, bool syncPlay = false) {
    Json::Value r;
    r["channel"] = channel;
    r["begin time"] = TimeText(begin);
    r["end time"] = TimeText(end);
    r["sync play"] = syncPlay;
    return qvwrapper::WriteJsonText(r);
  }

  std::vector<devsim::LogEntry> Logged(uint16_t type) const {
    std::vector<devsim::LogEntry> out;
    for (devsim::LogEntry& e : sim->Log().Snapshot())
      if (e.head.MsgType == type) out.push_back(std::move(e));
    return out;
  }
  bool WaitOpens(size_t count) const {
    return qvnettest::WaitUntil([&] { return Logged(kOpen).size() >= count; }, kWaitMs);
  }
  // The begin and end asked for by an open body.
  static std::pair<int64_t, int64_t> OpenSpan(const devsim::LogEntry& open) {
    DateTime b, e;
    std::memcpy(&b, open.body.data() + 12, sizeof b);
    std::memcpy(&e, open.body.data() + 20, sizeof e);
    return {Utc(b.year, b.month, b.day, b.hour, b.minute, b.second),
            Utc(e.year, e.month, e.day, e.hour, e.minute, e.second)};
  }
  std::vector<uint16_t> ControlCodes() const {
    std::vector<uint16_t> codes;
    for (const devsim::LogEntry& e : Logged(kControl)) codes.push_back(e.head.MsgSubType);
    return codes;
  }
  static std::string Mode(const char* name) { return std::string(R"({"operation type": ")") + name + "\"}"; }

  // A playback of the channel's long recording whose stream the device was
  // asked to open.
  base_instance* Playing(uint32_t channel) {
    const remote_playback_param p = Param(Request(channel, kJune10At10, kJune10At10 + 300), NewLog());
    base_instance* session = device.start_remote_playback(&p);
    EXPECT_NE(session, nullptr);
    EXPECT_TRUE(WaitOpens(1));
    return session;
  }

  std::list<std::string> texts;
};

}  // namespace

TEST_F(RemotePlayback, ModeChangesReopenTheStreamWhenTheDevicePlaysAPart) {
  StartSim(SessionSimConfig(2, true));
  base_instance* session = Playing(0);
  ASSERT_NE(session, nullptr);
  struct Step {
    const char* mode;
    bool reopens;
    int control;  // the speed code sent after the reopening, -1 none
  };
  const Step steps[] = {
      {"2 times faster", false, -1},  {"4 times faster", true, 2},    {"8 times faster", true, 4},
      {"pause", false, -1},           {"normal", true, -1},           {"4 times reverse", true, 21},
      {"1 times reverse", true, 20},  {"2 times reverse", false, -1}, {"single frame", false, -1},
      {"16 times slower", false, -1},  // single frame belongs to no family
  };
  size_t opens = 1;
  std::vector<uint16_t> controls;
  for (const Step& s : steps) {
    SCOPED_TRACE(s.mode);
    ASSERT_EQ(session->set_play_mode(Mode(s.mode).c_str()), 0);
    if (s.reopens) {
      ASSERT_TRUE(WaitOpens(++opens));
    }
    if (s.control >= 0) {
      // Sent once the stream is open; the next change may close it.
      controls.push_back(static_cast<uint16_t>(s.control));
      ASSERT_TRUE(qvnettest::WaitUntil([&] { return ControlCodes().size() >= controls.size(); }, kWaitMs));
    }
    // The request keeps neither the speed code nor the resume flag.
    const QVNetRecordPlayParam request = static_cast<remote_playback*>(session)->stream_request();
    EXPECT_EQ(request.playControl, 0);
    EXPECT_EQ(request.headerNotice, 0);
  }
  EXPECT_EQ(Logged(kOpen).size(), opens);
  EXPECT_EQ(ControlCodes(), controls);
  EXPECT_EQ(device.stop_playback(session), 0);
}

TEST_F(RemotePlayback, AReopeningBeforeAnythingPlayedAsksForTheRequestedBegin) {
  StartSim(SessionSimConfig(1, false));
  ASSERT_EQ(sim->Command("ignore 121"), "ok");
  TextLog& log = NewLog();
  const remote_playback_param p = Param(Request(1, kJune10At10 + 20, kJune10At10 + 60), log);
  base_instance* session = device.start_remote_playback(&p);
  ASSERT_NE(session, nullptr);
  ASSERT_TRUE(WaitOpens(1));
  ASSERT_EQ(session->set_play_mode(Mode("4 times faster").c_str()), 0);
  ASSERT_TRUE(WaitOpens(2));
  const std::vector<devsim::LogEntry> opens = Logged(kOpen);
  EXPECT_EQ(OpenSpan(opens[1]), std::make_pair(kJune10At10 + 20, kJune10At10 + 60));
  ASSERT_TRUE(qvnettest::WaitUntil([&] { return !ControlCodes().empty(); }, kWaitMs));
  EXPECT_EQ(ControlCodes(), (std::vector<uint16_t>{1}));
  EXPECT_EQ(device.stop_playback(session), 0);
}

TEST_F(RemotePlayback, ReverseNeedsTheDeviceAndBadRequestsChangeNothing) {
  StartSim(SessionSimConfig(2, false));
  base_instance* session = Playing(2);
  ASSERT_NE(session, nullptr);
  EXPECT_EQ(session->set_play_mode(Mode("1 times reverse").c_str()), -19);
  EXPECT_EQ(session->set_play_mode(Mode("4 Times Faster").c_str()), -1);
  EXPECT_EQ(session->set_play_mode("{\"operation type\":"), -3);
  EXPECT_EQ(session->seek_by_time("2024-06-10 10:02"), -1);
  EXPECT_EQ(session->switch_stream_type("{"), -3);
  EXPECT_EQ(session->switch_stream_type(R"({"stream type": "bogus"})"), 0);
  // A seek asks for the instant to the end of the request's last day; the
  // speed code of the current mode goes with it.
  ASSERT_EQ(session->set_play_mode(Mode("16 times faster").c_str()), 0);
  ASSERT_TRUE(WaitOpens(2));
  ASSERT_TRUE(qvnettest::WaitUntil([&] { return ControlCodes().size() >= 1; }, kWaitMs));
  ASSERT_EQ(session->seek_by_time("2024-06-10 10:02:30"), 0);
  ASSERT_TRUE(WaitOpens(3));
  EXPECT_EQ(OpenSpan(Logged(kOpen)[2]), std::make_pair(kJune10At10 + 150, Utc(2024, 6, 10, 23, 59, 59)));
  ASSERT_TRUE(qvnettest::WaitUntil([&] { return ControlCodes().size() >= 2; }, kWaitMs));
  EXPECT_EQ(ControlCodes(), (std::vector<uint16_t>{5, 5}));
  // A switch to the sub stream reopens it there.
  ASSERT_EQ(session->switch_stream_type(R"({"stream type": "sub stream"})"), 0);
  ASSERT_TRUE(WaitOpens(4));
  EXPECT_EQ(Logged(kOpen)[3].body[28], 1);
  EXPECT_EQ(Logged(kOpen).size(), 4u);
  EXPECT_EQ(device.stop_playback(session), 0);
}

TEST_F(RemotePlayback, FirstStatusesArriveAndFailedStartsLeaveNothing) {
  StartSim();
  wraptest::LogCapture lines;
  TextLog& log = NewLog();
  const remote_playback_param p = Param(Request(3, kJune10At10, kJune10At10 + 10), log);
  base_instance* session = device.start_remote_playback(&p);
  ASSERT_NE(session, nullptr);
  ASSERT_GE(log.WaitForStatus("network frame arrieved", kWaitMs), 0);
  const std::vector<Json::Value> first = log.Texts();
  EXPECT_EQ(first.front()["status"], "start open stream");
  EXPECT_EQ(first.front()["channel"].asUInt(), 3u);
  EXPECT_EQ(device.stop_playback(session), 0);
  const size_t seen = log.Count();

  TextLog& failed = NewLog();
  remote_playback_param bad =
      Param(R"({"channel": 0, "begin time": "2024-06-10", "end time": "2024-06-11 00:00:00"})", failed);
  EXPECT_EQ(device.start_remote_playback(&bad), nullptr);
  CQVDevice loggedOut;
  bad = Param(Request(0, kJune10At10, kJune10At10 + 10), failed);
  EXPECT_EQ(loggedOut.start_remote_playback(&bad), nullptr);
  EXPECT_EQ(device.session_count() + loggedOut.session_count(), 0u);
  EXPECT_EQ(failed.Count(), 0u);
  EXPECT_EQ(log.Count(), seen);
  const std::string name = device.connection_state().log_name();
  EXPECT_EQ(lines.Lines(),
            (std::vector<std::string>{"[" + name + " ch:3] call <remote_playback start> result:success\n",
                                      // The stop, then the destructor's stop: each writes its line.
                                      "[" + name + " ch:3] call <remote_playback stop> result:success\n",
                                      "[" + name + " ch:3] call <remote_playback stop> result:success\n",
                                      "[" + name + " ch:0] call <remote_playback stop> result:success\n",
                                      "[ ch:0] call <remote_playback start> result:fail\n",
                                      "[ ch:0] call <remote_playback stop> result:success\n"}));
}

TEST_F(RemotePlayback, AWaitingMemberOpensItsStreamOnlyWhenAskedTo) {
  StartSim();
  TextLog& log = NewLog();
  const remote_playback_param p = Param(Request(1, kJune10At10, kJune10At10 + 30, true), log);
  base_instance* session = device.start_remote_playback(&p);
  ASSERT_NE(session, nullptr);
  EXPECT_TRUE(session->is_sync_play());
  EXPECT_TRUE(session->running());
  EXPECT_EQ(Logged(kOpen).size(), 0u);
  ASSERT_EQ(session->start_net(), 0);
  ASSERT_TRUE(WaitOpens(1));
  EXPECT_EQ(session->start_net(), 0);  // open already
  EXPECT_EQ(session->stop_net(), 0);
  // No group took it in: stopping it through the device ends it.
  EXPECT_EQ(device.stop_playback(session), 0);
  EXPECT_EQ(device.session_count(), 0u);
  EXPECT_EQ(Logged(kOpen).size(), 1u);
}

namespace {

// Media time per wall time over a run of pictures.
// The median of the picture-to-picture rates, so that a stall of a loaded
// machine (and the catching up after it) does not count as the pace.
double Rate(const std::vector<ShownPicture>& p) {
  std::vector<double> rates;
  for (size_t i = 1; i < p.size(); ++i) {
    const double media = (double(p[i].timeUs) - double(p[i - 1].timeUs)) / 1e6;
    const double wall = std::chrono::duration<double>(p[i].at - p[i - 1].at).count();
    if (wall > 0) rates.push_back(media / wall);
  }
  if (rates.empty()) return 0;
  std::nth_element(rates.begin(), rates.begin() + rates.size() / 2, rates.end());
  return rates[rates.size() / 2];
}

// Each picture `stepUs` after (or, negative, before) the one before it.
::testing::AssertionResult Steps(const std::vector<ShownPicture>& p, int64_t stepUs) {
  for (size_t i = 1; i < p.size(); ++i)
    if (int64_t(p[i].timeUs) - int64_t(p[i - 1].timeUs) != stepUs)
      return ::testing::AssertionFailure() << "picture " << i << " at " << p[i].timeUs << " after " << p[i - 1].timeUs;
  return ::testing::AssertionSuccess();
}

}  // namespace

TEST_F(RemotePlayback, PicturesCarryTheRecordingsTimesAtEachSpeedAndAfterASeek) {
  StartSim(SessionSimConfig(2, true));
  PictureLog pictures;
  base_instance* session = Playing(0);
  ASSERT_NE(session, nullptr);
  ASSERT_EQ(pictures.Watch(session->player()), 0);
  StopOnExit stop([&] { return device.stop_playback(session); });

  // The pictures after `from`, once `count` of them came.
  auto next = [&](size_t from, size_t count) {
    EXPECT_TRUE(qvnettest::WaitUntil(
        [&] {
          const std::vector<ShownPicture> all = pictures.Pictures();
          return Distinct({all.begin() + std::min(from, all.size()), all.end()}).size() >= count;
        },
        kWaitMs));
    const std::vector<ShownPicture> all = pictures.Pictures();
    return Distinct({all.begin() + std::min(from, all.size()), all.end()});
  };
  const uint64_t beginUs = uint64_t(kJune10At10) * 1000000;
  const uint64_t secondUs = 1000000;

  // Normal speed from the recording's first frame, every frame.
  std::vector<ShownPicture> run = next(0, 30);
  ASSERT_GE(run.size(), 30u);
  EXPECT_EQ(run.front().timeUs, beginUs);
  EXPECT_TRUE(Steps(run, kFrameUs));
  for (const ShownPicture& s : run) EXPECT_EQ(s.reading.counter, int((s.timeUs - beginUs) / kFrameUs % 25));
  // The pace is what tells the modes apart: never ahead of the mode's
  // speed, and not below 0.4 of it however busy the machine (which tells
  // "2 times faster" from "2 times slower" still).
  if (qvtest::kWallClockAssertions) {
    EXPECT_LE(Rate(run), 1.4);
    EXPECT_GE(Rate(run), 0.4);
  }

  struct Phase {
    const char* mode;
    size_t pictures;
    int64_t stepUs;  // between pictures: every frame, or key frames only
    double rate;
  };
  const Phase phases[] = {
      {"2 times faster", 30, int64_t(kFrameUs), 2.0},   {"2 times slower", 10, int64_t(kFrameUs), 0.5},
      {"4 times faster", 6, int64_t(secondUs), 4.0},    {"16 times faster", 12, int64_t(secondUs), 16.0},
      {"4 times reverse", 6, -int64_t(secondUs), -4.0}, {"normal", 25, int64_t(kFrameUs), 1.0},
  };
  for (const Phase& ph : phases) {
    SCOPED_TRACE(ph.mode);
    ASSERT_EQ(session->set_play_mode(Mode(ph.mode).c_str()), 0);
    // Pictures of the mode before may still come (more of them on a loaded
    // machine); the run of the new mode follows them: it starts at the first
    // picture from which every step is a whole number of the new mode's
    // steps in its direction (a loaded machine may skip a late picture), and
    // most steps are exactly one.
    run = next(pictures.Count() + 2, ph.pictures + 4);
    run.erase(run.begin());
    auto step = [&](size_t i) { return int64_t(run[i].timeUs) - int64_t(run[i - 1].timeUs); };
    size_t start = run.size() - 1;
    while (start > 0 && step(start) % ph.stepUs == 0 && step(start) / ph.stepUs > 0) --start;
    run.erase(run.begin(), run.begin() + start);
    ASSERT_GE(run.size(), ph.pictures) << "pictures at the new mode's step of " << ph.stepUs << " us";
    size_t exact = 0;
    for (size_t i = 1; i < run.size(); ++i) exact += step(i) == ph.stepUs ? 1 : 0;
    EXPECT_GE(2 * exact, run.size() - 1) << exact << " exact steps of " << run.size() - 1;
    if (qvtest::kWallClockAssertions) {
      EXPECT_LE(Rate(run) / ph.rate, 1.45) << Rate(run);
      EXPECT_GE(Rate(run) / ph.rate, 0.4) << Rate(run);
    }
  }

  // A seek: the first picture is the one of the instant asked for (a key
  // frame), the others follow it.
  const uint64_t targetUs = beginUs + 180 * secondUs;
  const size_t from = pictures.Count();
  ASSERT_EQ(session->seek_by_time(TimeText(kJune10At10 + 180).c_str()), 0);
  run = next(from, 20);
  run.erase(run.begin(), std::find_if(run.begin(), run.end(),
                                      [&](const ShownPicture& s) { return s.timeUs >= targetUs - secondUs; }));
  ASSERT_GE(run.size(), 10u);
  EXPECT_EQ(run.front().timeUs, targetUs);
  EXPECT_TRUE(Steps(run, kFrameUs));
  EXPECT_EQ(stop.Now(), 0);
}
