// Live preview sessions through the device object against the simulator:
// pictures handed out by the picture callback show the channel's colour and
// number and consecutive counters, on either stream, across a stream
// switch; the stream's first statuses reach the application, a switch to
// the stream in use opens nothing, the start and stop log lines, and a
// session that cannot open its stream leaves nothing behind.
#include <gtest/gtest.h>

#include <algorithm>
#include <list>

#include "wrapper/SessionTestSupport.h"
#include "wrapper/sessions/preview.h"

using namespace sessiontest;

namespace {

class LivePreview : public SessionSimTest {
 protected:
  void SetUp() override { StartSim(); }

  // A second of the simulator's time: a watching preview of another channel
  // receives 25 more pictures.
  void LetTimePass() {
    PictureLog watched;
    const _preview_param_ p = PictureParam(R"({"channel": 3})", watched);
    base_instance* watcher = device.start_preview(&p);
    ASSERT_NE(watcher, nullptr);
    EXPECT_TRUE(watched.WaitForCount(25, kWaitMs));
    device.stop_preview(watcher);
  }

  _preview_param_ Param(const std::string& json, TextLog& log) {
    texts.push_back(json);
    _preview_param_ p{};
    p.device = &device;
    p.json = texts.back().c_str();
    p.status_callback = &TextLog::On;
    p.user = &log;
    return p;
  }

  // A request whose pictures go to `pictures` instead of a window.
  _preview_param_ PictureParam(const std::string& json, PictureLog& pictures) {
    _preview_param_ p = Param(json, NewLog());
    p.picture_callback = reinterpret_cast<void*>(&PictureLog::On);
    p.user = &pictures;
    p.status_callback = nullptr;
    return p;
  }

  // Live streams of a channel the simulator opened, in opening order.
  std::vector<devsim::SentStream> LiveStreams(uint32_t channel) const {
    std::vector<devsim::SentStream> out;
    for (const devsim::SentStream& s : sim->SentStreams())
      if (s.channel == channel && s.purpose == devsim::StreamPurpose::Live) out.push_back(s);
    return out;
  }

  // The pictures of the channel, each read, of one size, with consecutive
  // counters; the counters of the loop wrap at 25. A picture shown again
  // (the player refreshes the current one) counts once.
  ::testing::AssertionResult ChannelPictures(std::vector<ShownPicture> pictures, uint32_t channel) const {
    pictures = Distinct(std::move(pictures));
    if (pictures.empty()) return ::testing::AssertionFailure() << "no picture";
    const devsim::YuvColour colour = devsim::RgbToYuv(sim->Config().channels[channel].colour);
    for (size_t i = 0; i < pictures.size(); ++i) {
      const devsim::PictureReading& r = pictures[i].reading;
      if (!r.ok || r.channel != static_cast<int>(channel) || !devsim::ColoursClose(r.background, colour, 12))
        return ::testing::AssertionFailure()
               << "picture " << i << ": channel " << r.channel << " counter " << r.counter;
      if (pictures[i].width != pictures[0].width)
        return ::testing::AssertionFailure() << "picture " << i << " is " << pictures[i].width << " wide";
      if (i > 0 && r.counter != (pictures[i - 1].reading.counter + 1) % 25)
        return ::testing::AssertionFailure()
               << "picture " << i << ": counter " << r.counter << " after " << pictures[i - 1].reading.counter;
    }
    return ::testing::AssertionSuccess();
  }

  std::list<std::string> texts;
};

}  // namespace

TEST_F(LivePreview, PicturesShowTheChannelAndKeepComingAcrossAStreamSwitch) {
  PictureLog pictures;
  const _preview_param_ p = PictureParam(R"({"channel": 2, "stream type": "main stream"})", pictures);
  base_instance* session = device.start_preview(&p);
  ASSERT_NE(session, nullptr);
  ASSERT_TRUE(pictures.WaitForCount(40, kWaitMs));
  const std::vector<ShownPicture> main = pictures.Pictures();
  EXPECT_TRUE(ChannelPictures(main, 2));
  EXPECT_EQ(main[0].width, 176);
  // The live stream opens at picture 0 of the loop.
  EXPECT_EQ(main[0].reading.counter, 0);

  ASSERT_EQ(session->switch_stream_type(R"({"stream type": "sub stream"})"), 0);
  const size_t switched = pictures.Count();
  ASSERT_TRUE(qvnettest::WaitUntil(
      [&] {
        const std::vector<ShownPicture> all = pictures.Pictures();
        return std::count_if(all.begin() + switched, all.end(), [](const ShownPicture& s) { return s.width == 128; }) >=
               30;
      },
      kWaitMs));
  EXPECT_EQ(device.stop_preview(session), 0);
  std::vector<ShownPicture> sub = pictures.Pictures();
  sub.erase(sub.begin(),
            std::find_if(sub.begin() + switched, sub.end(), [](const ShownPicture& s) { return s.width == 128; }));
  EXPECT_TRUE(ChannelPictures(sub, 2));
  EXPECT_EQ(sub[0].reading.counter, 0);
  // Once the stop returned, no picture comes.
  const size_t seen = pictures.Count();
  LetTimePass();
  EXPECT_EQ(pictures.Count(), seen);
}

TEST_F(LivePreview, TheStreamsFirstStatusesReachTheApplication) {
  wraptest::LogCapture lines;
  TextLog& log = NewLog();
  const _preview_param_ p = Param(R"({"channel": 2, "stream type": "main stream"})", log);
  base_instance* session = device.start_preview(&p);
  ASSERT_NE(session, nullptr);
  ASSERT_GE(log.WaitForStatus("network frame arrieved", kWaitMs), 0);
  const std::vector<std::string> statuses = log.Statuses();
  const auto opened = std::find(statuses.begin(), statuses.end(), "open stream success");
  ASSERT_NE(opened, statuses.end());
  EXPECT_LT(opened - statuses.begin(),
            std::find(statuses.begin(), statuses.end(), "network frame arrieved") - statuses.begin());
  EXPECT_EQ(device.stop_preview(session), 0);
  const size_t seen = log.Count();
  EXPECT_EQ(device.session_count(), 0u);
  // Stopped: the simulator's stream ends and nothing more is delivered.
  ASSERT_TRUE(qvnettest::WaitUntil([&] { return LiveStreams(2).size() == 1 && LiveStreams(2)[0].ended; }, kWaitMs));
  EXPECT_EQ(log.Count(), seen);
  const std::string name = device.connection_state().log_name();
  const std::vector<std::string> got = lines.Lines();
  EXPECT_EQ(got, (std::vector<std::string>{"[" + name + " ch:2] call <preview start> result:success\n",
                                           "[" + name + " ch:2] call <preview stop> result:success\n"}));
  EXPECT_TRUE(log.AllParsed());
}

TEST_F(LivePreview, AStreamSwitchReopensOnlyForAnotherType) {
  TextLog& log = NewLog();
  const _preview_param_ p = Param(R"({"channel": 1, "auto connect": true})", log);
  base_instance* session = device.start_preview(&p);
  ASSERT_NE(session, nullptr);
  ASSERT_GE(log.WaitForStatus("network frame arrieved", kWaitMs), 0);
  EXPECT_EQ(session->switch_stream_type(R"({"stream type": "main stream"})"), 0);
  EXPECT_EQ(session->switch_stream_type(R"({"stream type": "MAIN STREAM"})"), 0);
  EXPECT_EQ(session->switch_stream_type("{\"stream type\""), -3);
  EXPECT_EQ(LiveStreams(1).size(), 1u);
  const size_t from = log.Count();
  EXPECT_EQ(session->switch_stream_type(R"({"stream type": "sub stream"})"), 0);
  ASSERT_GE(log.WaitForStatus("network frame arrieved", kWaitMs, from), 0);
  ASSERT_TRUE(qvnettest::WaitUntil([&] { return LiveStreams(1).size() == 2; }, kWaitMs));
  const std::vector<devsim::SentStream> streams = LiveStreams(1);
  EXPECT_EQ(streams[0].streamType, 0);
  EXPECT_TRUE(streams[0].ended);
  EXPECT_EQ(streams[1].streamType, 1);
  EXPECT_FALSE(streams[1].ended);
  EXPECT_EQ(device.stop_preview(session), 0);
}

TEST_F(LivePreview, AStartWithoutAStreamLeavesNothingBehind) {
  wraptest::LogCapture lines;
  TextLog& log = NewLog();
  CQVDevice loggedOut;
  _preview_param_ p = Param(R"({"channel": 0})", log);
  p.device = &loggedOut;
  EXPECT_EQ(loggedOut.start_preview(&p), nullptr);
  p.json = "{channel";
  EXPECT_EQ(device.start_preview(&p), nullptr);
  EXPECT_EQ(loggedOut.session_count() + device.session_count(), 0u);
  EXPECT_EQ(lines.Lines(),
            (std::vector<std::string>{
                "[ ch:0] call <preview start> result:fail\n", "[ ch:0] call <preview stop> result:success\n",
                "[" + device.connection_state().log_name() + "] call <preview start> error:qv_parse_json_error\n"}));
  EXPECT_EQ(log.Count(), 0u);
  // A session that never started stops without a word, as does a second stop.
  preview idle(&device, "NAME", nullptr);
  EXPECT_EQ(idle.stop(), 0);
  EXPECT_EQ(idle.get_decoded_frame(), nullptr);
  EXPECT_EQ(lines.Lines().size(), 3u);
}
