// Live video on screen: the simulator's channels 1-4 play through the network
// SDK and the player into four native windows, and the centre of each window
// shows that channel's colour. The screenshot is kept as a test artefact.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <sstream>
#include <string>

#include "devsim/DevSimServer.h"
#include "support/ChildProcess.h"

namespace {

struct Probe {
  int r = -1, g = -1, b = -1;
};

int Distance(const Probe& p, const devsim::Rgb& c) {
  return std::abs(p.r - c.r) + std::abs(p.g - c.g) + std::abs(p.b - c.b);
}

TEST(LiveViewE2E, FourChannelsShowTheirColoursInFourWindows) {
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no X display (run under xvfb-run)";

  devsim::DevSimConfig config = devsim::DefaultConfig();
  ASSERT_GE(config.channels.size(), 4u);
  const devsim::UserConfig& account = config.users.at(0);
  devsim::DevSimOptions options;
  options.listen = {"127.0.0.23", 0};
  options.lifetimeMs = 60000;
  devsim::DevSimServer sim(config, options);
  std::string error;
  ASSERT_TRUE(sim.Start(error)) << error;

  mkdir(QV_E2E_ARTIFACT_DIR, 0755);
  const std::string screenshot = std::string(QV_E2E_ARTIFACT_DIR) + "/liveview-4ch.png";
  setenv("QV_DEVICE_PASSWORD", account.password.c_str(), 1);
  std::string out;
  const int rc = qvtest::runProcess({QV_LIVEVIEW, "--host", "127.0.0.23", "--port",
                                     std::to_string(sim.Endpoint().port), "--user", account.name, "--grid",
                                     "2x2", "--size", "640x480", "--seconds", "3", "--probe", "--screenshot",
                                     screenshot},
                                    &out);
  unsetenv("QV_DEVICE_PASSWORD");
  ASSERT_EQ(0, rc) << out;

  Probe probes[4];
  std::istringstream lines(out);
  std::string word;
  while (lines >> word) {
    if (word != "probe") continue;
    int index = -1;
    Probe p;
    lines >> index >> p.r >> p.g >> p.b;
    if (index >= 0 && index < 4) probes[index] = p;
  }
  for (int ch = 0; ch < 4; ++ch) {
    const devsim::Rgb& want = config.channels[ch].colour;
    // Decoding and the display conversion move a colour a little; each window
    // must be near its own channel's colour and nearer to it than to any other.
    EXPECT_LT(Distance(probes[ch], want), 60) << "window " << ch << " shows (" << probes[ch].r << ", "
                                               << probes[ch].g << ", " << probes[ch].b << ")";
    for (int other = 0; other < 4; ++other) {
      if (other == ch) continue;
      EXPECT_LT(Distance(probes[ch], want), Distance(probes[ch], config.channels[other].colour))
          << "window " << ch << " looks like channel " << other;
    }
  }
  struct stat st {};
  EXPECT_EQ(0, stat(screenshot.c_str(), &st));
  EXPECT_GT(st.st_size, 1000);
}

}  // namespace
