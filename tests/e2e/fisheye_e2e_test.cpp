// A fisheye camera on screen: the simulator's fisheye channel plays through
// the network SDK and the player into a native window in the 360-degree
// panorama layout, and the screenshot shows the room unrolled: the four
// quadrant colours side by side in azimuth order, where a plain picture
// would show the circle. The screenshot is kept as a test artefact.
#include <gtest/gtest.h>
#include <png.h>

#include <array>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "devsim/DevSimFisheye.h"
#include "LiveViewRun.h"

namespace {

struct Image {
  int width = 0, height = 0;
  std::vector<uint8_t> rgb;
  const uint8_t* At(int x, int y) const { return &rgb[((size_t)y * width + x) * 3]; }
};

bool ReadPng(const std::string& path, Image& out) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return false;
  image.format = PNG_FORMAT_RGB;
  out.width = (int)image.width;
  out.height = (int)image.height;
  out.rgb.resize(PNG_IMAGE_SIZE(image));
  return png_image_finish_read(&image, nullptr, out.rgb.data(), 0, nullptr) != 0;
}

// How the dewarping program shows a colour the simulator encoded (BT.601,
// studio range, converted back with the program's matrix).
std::array<double, 3> Shown(const devsim::Rgb& rgb) {
  const devsim::YuvColour c = devsim::RgbToYuv(rgb);
  const double y = c.y / 255.0, u = c.u / 255.0 - 0.5, v = c.v / 255.0 - 0.5;
  return {255 * (y + 1.13983 * v), 255 * (y - 0.39465 * u - 0.58060 * v), 255 * (y + 2.03211 * u)};
}

int NearestQuadrant(const uint8_t* p) {
  int best = -1;
  double bestDistance = 1e9;
  for (int q = 0; q < 4; ++q) {
    const auto s = Shown(devsim::kFisheyeQuadrants[q]);
    const double d = std::fabs(p[0] - s[0]) + std::fabs(p[1] - s[1]) + std::fabs(p[2] - s[2]);
    if (d < bestDistance) bestDistance = d, best = q;
  }
  return bestDistance < 90 ? best : -1;
}

TEST(FisheyeE2E, SimulatorFisheyeChannelShowsDewarpedInThePanoramaLayout) {
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no X display (run under xvfb-run)";

  devsim::DevSimConfig config = devsim::DefaultConfig();
  config.channels.resize(1);
  config.channels[0].fisheye = true;
  config.channels[0].sub.width = 320;  // the viewer plays the sub stream
  config.channels[0].sub.height = 320;
  config.channels[0].sub.bitrateKbps = 1500;
  e2e::LiveViewRun run(config, "127.0.0.24");
  std::string error;
  ASSERT_TRUE(run.Start(error)) << error;

  const std::string screenshot = e2e::LiveViewRun::Artifact("liveview-fisheye-panorama.png");
  std::string out;
  // The window sits away from the windows other tests open at the top-left.
  const int rc = run.Run({"--grid", "1x1", "--size", "640x320", "--seconds", "3", "--fisheye", "3", "--screenshot",
                          screenshot, "--settle", "--at", "1200x700"},
                         &out);
  ASSERT_EQ(0, rc) << out;

  Image shot;
  ASSERT_TRUE(ReadPng(screenshot, shot)) << screenshot;
  // The window's drawable: 638 x 318 at (1, 1) inside the 640 x 320 frame.
  const int drawableW = 638, drawableH = 318;
  // Ceiling panorama: x across the drawable is the azimuth from -180 to 180
  // degrees, y the polar angle (sin of it from 0 at the bottom to 1 at the
  // top). At 0.6 of the way up (37 degrees, between two rings) the four
  // quadrants follow each other: 180-270, 270-360, 0-90, 90-180.
  const int expected[4] = {2, 3, 0, 1};
  const int y = 1 + (int)((1 - 0.6) * drawableH);
  for (int i = 0; i < 4; ++i) {
    const double X = -0.75 + 0.5 * i;  // azimuths -135, -45, 45, 135: between the spokes
    const int x = 1 + (int)((X + 1) / 2 * drawableW);
    const uint8_t* p = shot.At(x, y);
    EXPECT_EQ(NearestQuadrant(p), expected[i])
        << "at x " << x << ": (" << (int)p[0] << ", " << (int)p[1] << ", " << (int)p[2] << ")";
  }
}

}  // namespace
