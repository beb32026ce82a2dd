// The settings of the simulator's upgrade and picture services, and its
// still pictures on their own.
#include <gtest/gtest.h>

#include <string>

#include "devsim/DevSimConfig.h"
#include "devsim/DevSimStill.h"

using namespace devsim;

namespace {

// Checks how the upgrade and picture settings are read from configuration text, and that the still
// encoder returns JPEG and PNG data. Both tests call the functions directly, without a server; the
// configuration texts all begin with this one user.
const char kUser[] = "[user admin]\npassword = x\n";

}  // namespace

TEST(DevSimJobConfig, SettingsApplyAndBadOnesAreNamed) {
  DevSimConfig cfg;
  std::string error;
  ASSERT_TRUE(ParseConfigText(std::string(kUser) +
                                  "[upgrade]\nwant_parts = 0,2-3,31\nflash_steps = 0\nanswer = 67\n"
                                  "[pictures]\nstored = 7\ninterval_s = 5\nthumbnail_format = png\n",
                              cfg, error))
      << error;
  // The list 0,2-3,31 becomes a bit mask, with the range inclusive: 1 + 4 + 8 + 0x80000000 =
  // 0x8000000D.
  EXPECT_EQ(cfg.upgrade.wantedParts, (1u << 0) | (1u << 2) | (1u << 3) | (1u << 31));
  EXPECT_EQ(cfg.upgrade.flashSteps, 0u);
  EXPECT_EQ(cfg.upgrade.rawStreamAnswer, 67);
  EXPECT_EQ(cfg.pictures.stored, 7u);
  EXPECT_EQ(cfg.pictures.intervalS, 5u);
  EXPECT_EQ(cfg.pictures.thumbnailFormat, StillFormat::Png);

  // The same cfg is parsed into again, so values from the first text must give way to the
  // defaults, here every part wanted.
  ASSERT_TRUE(ParseConfigText(kUser, cfg, error));
  EXPECT_EQ(cfg.upgrade.wantedParts, 0xFFFFFFFFu);
  EXPECT_EQ(cfg.pictures.thumbnailFormat, StillFormat::Jpeg);

  // The values lie just outside what is accepted, such as part 32 when bit 31 is the last, or are
  // an unknown key or format.
  for (const char* bad : {"[upgrade]\nwant_parts = 32\n", "[upgrade]\nflash_steps = 101\n",
                          "[upgrade]\nanswer = 70000\n", "[upgrade]\nspeed = 1\n", "[pictures]\nstored = 1001\n",
                          "[pictures]\ninterval_s = 0\n", "[pictures]\nthumbnail_format = gif\n"}) {
    EXPECT_FALSE(ParseConfigText(std::string(kUser) + bad, cfg, error)) << bad;
    EXPECT_NE(error.find("bad setting"), std::string::npos) << error;
  }
}

TEST(DevSimStill, EncodesRealJpegAndPngFiles) {
  std::string error;
  const std::vector<uint8_t> jpeg = EncodeStill(StillFormat::Jpeg, Rgb{200, 30, 30}, 3, 7, 176, 144, error);
  // Must stop the test on failure, since the indexing below would run outside an empty vector.
  ASSERT_GT(jpeg.size(), 4u) << error;
  EXPECT_EQ(jpeg[0], 0xFF);  // start of image
  EXPECT_EQ(jpeg[1], 0xD8);
  EXPECT_EQ(jpeg[jpeg.size() - 2], 0xFF);  // end of image
  EXPECT_EQ(jpeg[jpeg.size() - 1], 0xD9);
  const std::vector<uint8_t> png = EncodeStill(StillFormat::Png, Rgb{30, 60, 200}, 0, 0, 64, 48, error);
  ASSERT_GT(png.size(), 8u) << error;
  // A PNG signature has one non-letter byte before these three letters.
  EXPECT_EQ(std::string(png.begin() + 1, png.begin() + 4), "PNG");
}
