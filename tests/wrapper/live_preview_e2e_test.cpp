// Live preview sessions through the device object against the simulator:
// the stream's first statuses reach the application, a stream switch opens
// the other stream once (and nothing when the type is the same), the start
// and stop log lines, and a session that cannot open its stream leaves
// nothing behind.
#include <gtest/gtest.h>

#include <algorithm>
#include <list>

#include "SessionTestSupport.h"
#include "wrapper/preview.h"

using namespace sessiontest;

namespace {

class LivePreview : public SessionSimTest {
 protected:
  void SetUp() override { StartSim(); }

  _preview_param_ Param(const std::string& json, TextLog& log) {
    texts.push_back(json);
    _preview_param_ p{};
    p.device = &device;
    p.json = texts.back().c_str();
    p.status_callback = &TextLog::On;
    p.user = &log;
    return p;
  }

  // Live streams of a channel the simulator opened, in opening order.
  std::vector<devsim::SentStream> LiveStreams(uint32_t channel) const {
    std::vector<devsim::SentStream> out;
    for (const devsim::SentStream& s : sim->SentStreams())
      if (s.channel == channel && s.purpose == devsim::StreamPurpose::Live) out.push_back(s);
    return out;
  }

  std::list<std::string> texts;
};

}  // namespace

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
  EXPECT_EQ(lines.Lines(), (std::vector<std::string>{"[ ch:0] call <preview start> result:fail\n",
                                                     "[ ch:0] call <preview stop> result:success\n",
                                                     "[" + device.connection_state().log_name() +
                                                         "] call <preview start> error:qv_parse_json_error\n"}));
  EXPECT_EQ(log.Count(), 0u);
  // A session that never started stops without a word, as does a second stop.
  preview idle(&device, "NAME", nullptr);
  EXPECT_EQ(idle.stop(), 0);
  EXPECT_EQ(idle.get_decoded_frame(), nullptr);
  EXPECT_EQ(lines.Lines().size(), 3u);
}
