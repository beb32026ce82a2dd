// The fisheye channel of the simulator: its picture follows the lens model
// of the player's dewarping (quadrant colours by azimuth, rings by polar
// angle, black outside the circle) and its frames carry the fisheye flag,
// while the other channels' frames do not.
#include <gtest/gtest.h>

#include <cmath>

#include "SimTestUtil.h"
#include "devsim/DevSimFisheye.h"
#include "sdk/base/FrameHeadUtil.h"

using namespace devsimtest;

namespace {

// The picture point of a direction (polar angle a, azimuth p from up towards
// the right, degrees) in a size x size picture.
void PointOf(double a, double p, int size, int& x, int& y) {
  const double r = std::sin(a / 1.2 * M_PI / 180) / 0.966;
  const double u = r * std::sin(p * M_PI / 180), v = r * std::cos(p * M_PI / 180);
  x = (int)((u + 1) / 2 * size);
  y = (int)((1 - v) / 2 * size);
}

TEST(DevSimFisheye, PictureFollowsTheLensModel) {
  constexpr int kSize = 480;
  devsim::I420Picture pic;
  pic.Allocate(kSize, kSize);
  devsim::DrawFisheyePicture(pic);
  struct Probe {
    double a, p;
    int quadrant;  // -1: white grid line
  } probes[] = {{37, 45, 0}, {52, 135, 1}, {22, 225, 2}, {67, 315, 3}, {45, 45, -1}, {37, 60, -1}, {80, 100, 1}};
  for (const Probe& probe : probes) {
    int x, y;
    PointOf(probe.a, probe.p, kSize, x, y);
    const devsim::YuvColour want =
        devsim::RgbToYuv(probe.quadrant < 0 ? devsim::Rgb{255, 255, 255} : devsim::kFisheyeQuadrants[probe.quadrant]);
    const devsim::YuvColour got{pic.y[(size_t)y * kSize + x], pic.u[(size_t)(y / 2) * (kSize / 2) + x / 2],
                                pic.v[(size_t)(y / 2) * (kSize / 2) + x / 2]};
    EXPECT_TRUE(devsim::ColoursClose(got, want, 2)) << "a " << probe.a << " p " << probe.p;
  }
  const devsim::YuvColour black = devsim::RgbToYuv({0, 0, 0});
  for (int corner : {0, kSize - 1}) EXPECT_EQ(pic.y[(size_t)corner * kSize + corner], black.y);
}

TEST(DevSimFisheye, FisheyeChannelFramesCarryTheFlag) {
  auto sim = StartSim(BaseConfig("legacy", "[channel 1]\nfisheye = 1\nmain.width = 240\nmain.height = 240\n"));
  ASSERT_TRUE(sim);
  uint32_t session = 0;
  auto main = LoginLegacy(*sim, "admin", "secret1", session);
  for (uint32_t channel : {1u, 0u}) {
    RawClient stream(sim->Endpoint());
    ASSERT_EQ(stream.OpenLive(channel, 0, session).head.AckFlag, 0);
    for (int i = 0; i < 5; ++i) {
      Frame f;
      ASSERT_TRUE(stream.ReceiveFrame(f));
      EXPECT_EQ(QVIsFisheye(f.head), channel == 1) << "channel " << channel;
      if (channel == 1) {
        EXPECT_EQ(f.head.VideoHead.Width, 240);
      }
    }
  }
}

TEST(DevSimFisheye, SwitchIsParsedAndCheckedAsABoolean) {
  devsim::DevSimConfig cfg;
  std::string error;
  ASSERT_TRUE(devsim::ParseConfigText(BaseConfig("srp", "[channel 3]\nfisheye = yes\n"), cfg, error)) << error;
  EXPECT_TRUE(cfg.channels[3].fisheye);
  EXPECT_FALSE(cfg.channels[0].fisheye);
  EXPECT_FALSE(devsim::ParseConfigText(BaseConfig("srp", "[channel 3]\nfisheye = round\n"), cfg, error));
}

}  // namespace
