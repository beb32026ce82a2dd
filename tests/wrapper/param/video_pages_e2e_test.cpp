// The video family's pages through qv_query_param / qv_set_param against
// the simulator's block store: the main stream's bitrate of one channel
// (and a value its field refuses), the mobile stream's area form by the
// login reply's PageControl, the analog channels of a hybrid recorder, the
// image controls' one-element save, the colour slider's save for another
// channel than the one last read, and the live view's light and siren
// buttons and colour panel as their requests reach the pages.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "devsim/DevSimParamStore.h"
#include "devsim/DevSimServices.h"
#include "wrapper/QVSdkWrapper.h"
#include "wrapper/SessionTestSupport.h"
#include "wrapper/param/ParamEnvelope.h"

using namespace sessiontest;

namespace video_pages_e2e {

// A recorder of `channels` channels with raw device-information values.
std::string Config(uint32_t channels, const std::string& devinfo = "") {
  return "[device]\nname = VideoPages\nchannels = " + std::to_string(channels) +
         "\n[login]\nprofile = srp\nmax_users = 8\n[user admin]\npassword = admin1\nadmin = 1\n" +
         (devinfo.empty() ? "" : "[devinfo]\n" + devinfo);
}

class VideoPagesE2E : public SessionSimTest {
 protected:
  Json::Value Query(int key, int type = 1000, const std::string& data = "") {
    std::vector<char> buffer(1024 * 1024);
    const int result = qv_query_param(&device, wraptest::ParamEnvelope(key, type, data).c_str(), buffer.data(),
                                      static_cast<int>(buffer.size()));
    EXPECT_EQ(result, 0) << key;
    return result == 0 ? wraptest::ParsedJson(buffer.data()) : Json::Value();
  }
  int Save(int key, const std::string& text, int type = 2000) {
    return qv_set_param(&device, wraptest::ParamEnvelope(key, type).c_str(), text.c_str());
  }
  devsim::ParamBlock Stored(uint16_t message) { return sim->Services().Params().Current(message).value(); }
  // The bodies of the saves of `message` the simulator received.
  std::vector<std::vector<uint8_t>> Saved(uint16_t message) {
    std::vector<std::vector<uint8_t>> bodies;
    for (const devsim::LogEntry& e : sim->Log().Snapshot())
      if (e.head.MsgType == 216 && e.head.MsgSubType == message) bodies.push_back(e.body);
    return bodies;
  }
};

// Whether two blocks differ at exactly the listed bytes (at least there).
::testing::AssertionResult DiffersOnlyAt(const std::vector<uint8_t>& now, const std::vector<uint8_t>& was,
                                         const std::vector<uint32_t>& at) {
  if (now.size() != was.size()) return ::testing::AssertionFailure() << "sizes differ";
  for (uint32_t b = 0; b < now.size(); ++b) {
    bool listed = false;
    for (uint32_t a : at) listed = listed || a == b;
    if (listed != (now[b] != was[b]))
      return ::testing::AssertionFailure() << "byte " << b << (listed ? " kept" : " changed");
  }
  return ::testing::AssertionSuccess();
}

TEST_F(VideoPagesE2E, MainStreamBitrateOfOneChannelAndARefusedValue) {
  StartSim(Config(4));
  Json::Value answer = Query(570);
  ASSERT_EQ(answer.size(), 4u);
  const devsim::ParamBlock before = Stored(570);
  answer[3]["Bitrate"] = (answer[3]["Bitrate"].asUInt() + 1) % 30;
  ASSERT_EQ(Save(570, qvwrapper::WriteJsonText(answer)), 0);
  const devsim::ParamBlock after = Stored(570);
  for (size_t c = 0; c < 4; ++c)
    EXPECT_TRUE(DiffersOnlyAt(after.list[c], before.list[c], c == 3 ? std::vector<uint32_t>{9} : std::vector<uint32_t>{}))
        << c;
  answer[3]["Bitrate"] = 300;
  EXPECT_EQ(Save(570, qvwrapper::WriteJsonText(answer)), -1);
  EXPECT_EQ(Stored(570).list, after.list);
}

TEST_F(VideoPagesE2E, MobileStreamInAreaFormForBothQueryTypes) {
  StartSim(Config(3, "u32@416 = 16\n"));
  for (int type : {1000, 1200}) {
    SCOPED_TRACE(type);
    const Json::Value answer = Query(572, type);
    ASSERT_EQ(answer.size(), 3u);
    const std::vector<uint8_t> block = Stored(704).list[1];
    EXPECT_EQ(answer[1]["areaSwitch"].asUInt(), block[152]);
    EXPECT_EQ(answer[1]["rect"]["x"].asInt(), int16_t(block[12] | (block[13] << 8)));
    EXPECT_EQ(answer[1]["Fps"].asUInt(), block[37]);
  }
}

TEST_F(VideoPagesE2E, AnalogChannelsOfAHybridRecorder) {
  // A hybrid recorder: channels 0-3 analog, 4-11 IP cameras.
  std::string ip;
  for (int c = 4; c < 12; ++c) ip += "[channel " + std::to_string(c) + "]\nip = 1\n";
  StartSim(Config(12, "u8@245 = 4\n") + ip);
  Json::Value answer = Query(597);
  ASSERT_EQ(answer.size(), 4u);
  const devsim::ParamBlock before = Stored(597);
  Json::Value save(Json::arrayValue);
  for (Json::Value element : answer) {
    element["Status"] = 1 - element["Status"].asInt() % 2;
    element["ChnName"] = "renamed";
    save.append(element);
  }
  ASSERT_EQ(Save(597, qvwrapper::WriteJsonText(save)), 0);
  const devsim::ParamBlock after = Stored(597);
  ASSERT_EQ(after.list.size(), 12u);
  for (size_t c = 0; c < 12; ++c)
    EXPECT_TRUE(DiffersOnlyAt(after.list[c], before.list[c], c < 4 ? std::vector<uint32_t>{28} : std::vector<uint32_t>{}))
        << c;
}

TEST_F(VideoPagesE2E, OneElementImageControlSaveGoesToItsChannelAlone) {
  StartSim(Config(4));
  Json::Value answer = Query(587);
  ASSERT_EQ(answer.size(), 4u);
  const devsim::ParamBlock before = Stored(587);
  Json::Value one = answer[3];
  one["Mirror"] = 1 - one["Mirror"].asInt() % 2;
  Json::Value save(Json::arrayValue);
  save.append(one);
  ASSERT_EQ(Save(587, qvwrapper::WriteJsonText(save)), 0);
  const std::vector<std::vector<uint8_t>> bodies = Saved(587);
  ASSERT_EQ(bodies.size(), 1u);
  devsim::ParamBlock sent;
  ASSERT_TRUE(devsim::ParseSaveBody(bodies[0].data(), bodies[0].size(), sent));
  ASSERT_EQ(sent.list.size(), 1u);
  EXPECT_EQ(sent.list[0][4], 1u << 3);  // channel 3's word
  const devsim::ParamBlock after = Stored(587);
  for (size_t c = 0; c < 4; ++c)
    EXPECT_TRUE(DiffersOnlyAt(after.list[c], before.list[c], c == 3 ? std::vector<uint32_t>{11} : std::vector<uint32_t>{}))
        << c;
}

TEST_F(VideoPagesE2E, ColourSliderOfChannelFiveAfterReadingChannelTwo) {
  StartSim(Config(8));
  const Json::Value two = Query(508, 2);
  ASSERT_TRUE(two.isMember("Brightness"));
  const devsim::ParamBlock before = Stored(508);
  Json::Value slider;
  slider["key"] = 1;
  slider["Brightness"] = (before.list[5][9] + 1) % 256;
  ASSERT_EQ(Save(508, qvwrapper::WriteJsonText(slider), 5), 0);
  const devsim::ParamBlock after = Stored(508);
  std::vector<uint32_t> changed = {9};
  if (before.list[5][12] != 0) changed.push_back(12);
  EXPECT_TRUE(DiffersOnlyAt(after.list[5], before.list[5], changed));
  EXPECT_EQ(after.list[5][9], (before.list[5][9] + 1) % 256);
  EXPECT_EQ(after.list[5][12], 0);
  EXPECT_EQ(after.list[2], before.list[2]);
}

// What the live view's buttons send: channel 2's block read alone, written
// back with the light (then the siren) switched on and the button's code.
TEST_F(VideoPagesE2E, LightAndSirenButtonsChangeTheirChannelsBytesAlone) {
  StartSim(Config(4));
  devsim::ParamBlock seeded = Stored(715);
  for (std::vector<uint8_t>& block : seeded.list) block[13] = 0, block[15] = 0, block[22] = 0;
  sim->Services().Params().SetCurrent(715, seeded);
  struct Button {
    const char* key;
    int operation;
    uint32_t at;
  };
  for (const Button& button : {Button{"FloodLightMode", 2, 13}, Button{"AudioAlarmSwitch", 1, 15}}) {
    SCOPED_TRACE(button.key);
    const devsim::ParamBlock before = Stored(715);
    Json::Value block = Query(715, 2);
    ASSERT_EQ(block["chn"].asInt(), 2);
    block[button.key] = 1;
    block["OperBtn"] = button.operation;
    ASSERT_EQ(Save(715, qvwrapper::WriteJsonText(block), 2), 0);
    const devsim::ParamBlock after = Stored(715);
    for (size_t c = 0; c < 4; ++c)
      EXPECT_TRUE(DiffersOnlyAt(after.list[c], before.list[c], c == 2 ? std::vector<uint32_t>{button.at, 22} : std::vector<uint32_t>{}))
          << c;
    // Back off for the next button, as the device would after its own use.
    sim->Services().Params().SetCurrent(715, seeded);
  }
}

TEST_F(VideoPagesE2E, ColourPanelReadsItsChannelsSeededValues) {
  StartSim(Config(4));
  const std::vector<uint8_t> block = Stored(508).list[2];
  const Json::Value values = Query(508, 2);
  EXPECT_EQ(values["Chroma"].asUInt(), block[8]);
  EXPECT_EQ(values["Brightness"].asUInt(), block[9]);
  EXPECT_EQ(values["contrast"].asUInt(), block[10]);
  EXPECT_EQ(values["saturation"].asUInt(), block[11]);
  EXPECT_EQ(values["Sharpness"].asUInt(), block[13]);
  EXPECT_EQ(values["ColorMode"].asUInt(), block[14] & 3u);
  EXPECT_TRUE(values.isMember("sound"));
}

}  // namespace video_pages_e2e
