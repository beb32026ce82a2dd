// "V" frames of the simulator: in stream order every picture decodes as the
// loop's counter, and from the key frame straight to any V frame (the
// pictures between left out) the V frame and those after it decode as well,
// checked with libavcodec.
#include <gtest/gtest.h>

#include "SimTestUtil.h"
#include "devsim/DevSimEncoder.h"

using namespace devsimtest;

namespace {

devsim::LoopKey VLoop() {
  devsim::LoopKey key;
  key.profile.width = 176;
  key.profile.height = 144;
  key.profile.gop = 25;
  key.profile.vInterval = 5;
  key.colour = {30, 160, 40};
  key.channel = 5;
  key.frames = 50;
  return key;
}

}  // namespace

TEST(DevSimVFrames, EveryPictureDecodesInOrderAndFromItsKeyFrameAlone) {
  std::string error;
  const auto loop = devsim::GetEncodedLoop(VLoop(), error);
  ASSERT_TRUE(loop) << error;
  ASSERT_EQ(loop->frames.size(), 50u);
  for (uint32_t i = 0; i < 50; ++i) {
    const uint32_t place = i % 25;
    EXPECT_EQ(loop->frames[i].key, place == 0) << i;
    EXPECT_EQ(loop->frames[i].refDistance, place != 0 && place % 5 == 0 ? place : 0u) << i;
  }

  // In stream order.
  TestDecoder all(false);
  std::vector<DecodedPicture> pictures;
  for (const auto& f : loop->frames) ASSERT_TRUE(all.Decode(f.data, pictures));
  all.Flush(pictures);
  ASSERT_EQ(pictures.size(), 50u);
  for (uint32_t i = 0; i < 50; ++i) {
    ASSERT_TRUE(pictures[i].reading.ok) << i;
    EXPECT_EQ(pictures[i].reading.counter, int(i)) << i;
    EXPECT_EQ(pictures[i].reading.channel, 5) << i;
  }

  // From each GOP's key frame straight to each of its V frames.
  for (uint32_t start : {0u, 25u}) {
    for (uint32_t v = 5; v < 25; v += 5) {
      SCOPED_TRACE("key " + std::to_string(start) + ", V " + std::to_string(start + v));
      TestDecoder jump(false);
      std::vector<DecodedPicture> shown;
      ASSERT_TRUE(jump.Decode(loop->frames[start].data, shown));
      for (uint32_t i = start + v; i < start + 25; ++i) ASSERT_TRUE(jump.Decode(loop->frames[i].data, shown));
      jump.Flush(shown);
      ASSERT_EQ(shown.size(), 26u - v);
      for (size_t k = 1; k < shown.size(); ++k) {
        ASSERT_TRUE(shown[k].reading.ok) << k;
        EXPECT_EQ(shown[k].reading.counter, int(start + v + k - 1)) << k;
      }
    }
  }
}

TEST(DevSimVFrames, AConfiguredChannelStreamsThemAndBadSettingsAreRefused) {
  auto sim = StartSim(BaseConfig("legacy", "[channel 3]\nmain.v_interval = 5\n"));
  ASSERT_TRUE(sim);
  uint32_t session = 0;
  auto main = LoginLegacy(*sim, "admin", "secret1", session);
  RawClient stream(sim->Endpoint());
  ASSERT_EQ(stream.OpenLive(3, 0, session).head.AckFlag, 0);
  const devsim::StreamProfile& p = sim->Config().channels[3].main;
  StreamCheck s;
  ASSERT_TRUE(ReceiveAndDecode(stream, 25, false, s));
  EXPECT_TRUE(CheckStream(s, 3, p, sim->Config().channels[3].colour, p.gop * sim->Config().loopGops));
  EXPECT_EQ(devsim::DefaultConfig().channels[3].main.vInterval, devsim::kDefaultVInterval);

  std::string error;
  devsim::DevSimConfig bad;
  EXPECT_FALSE(devsim::ParseConfigText(BaseConfig("legacy", "[channel 1]\nmain.codec = h265\nmain.v_interval = 5\n"),
                                       bad, error));
  EXPECT_FALSE(devsim::ParseConfigText(BaseConfig("legacy", "[channel 1]\nmain.v_interval = 10\n"), bad, error));
}
