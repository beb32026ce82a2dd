// The play speeds: one table of codes with play-mode text, labels and
// picture; codes outside read as normal speed; the reverse steps cycle.
#include <gtest/gtest.h>

#include <QImage>

#include "core/standins/PageTestHome.h"
#include "playbackparts/PlaySpeeds.h"

namespace {

TEST(PlaySpeeds, EachCodeWithItsTextLabelAndPicture) {
  struct Case {
    int code;
    const char* operation;
    const char* label;
    const char* playerLabel;
    const char* picture;
  };
  // Codes 1 to 9 run from slowest to fastest around 5, each step doubling: 3 is 4 times slower, 7
  // is 4 times faster. Code 10 has its own text and label but shares the picture of normal speed.
  const Case cases[] = {
      {1, "16 times slower", ">>1/16", "1/16", "playback/slower_16"},
      {2, "8 times slower", ">>1/8", "1/8", "playback/slower_8"},
      {3, "4 times slower", ">>1/4", "1/4", "playback/slower_4"},
      {4, "2 times slower", ">>1/2", "1/2", "playback/slower_2"},
      {5, "normal", "", "", "playback/faster_nor"},
      {6, "2 times faster", ">>2x", "x2", "playback/faster_2"},
      {7, "4 times faster", ">>4x", "x4", "playback/faster_4"},
      {8, "8 times faster", ">>8x", "x8", "playback/faster_8"},
      {9, "16 times faster", ">>16x", "x16", "playback/faster_16"},
      {10, "single frame", ">>>", "", "playback/faster_nor"},
      // Outside the table: shown and sent as normal speed.
      {0, "normal", "", "", "playback/faster_nor"},
      {11, "normal", "", "", "playback/faster_nor"},
      {-1, "normal", "", "", "playback/faster_nor"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(PlaySpeeds::operationText(c.code), QString::fromLatin1(c.operation)) << c.code;
    EXPECT_EQ(PlaySpeeds::label(c.code), QString::fromLatin1(c.label)) << c.code;
    EXPECT_EQ(PlaySpeeds::playerLabel(c.code), QString::fromLatin1(c.playerLabel)) << c.code;
    EXPECT_EQ(PlaySpeeds::pictureName(c.code), QString::fromLatin1(c.picture)) << c.code;
    // The expected value comes from the range, not from a column: 10 is in the table yet is no
    // speed, so it gives false just like 0, 11 and -1.
    EXPECT_EQ(PlaySpeeds::isSpeed(c.code), c.code >= 1 && c.code <= 9) << c.code;
  }
  EXPECT_EQ(PlaySpeeds::pauseOperation(), QStringLiteral("pause"));
}

TEST(PlaySpeeds, ReverseStepsCycle) {
  const char* const operations[] = {"1 times reverse", "2 times reverse", "4 times reverse", "8 times reverse",
                                    "16 times reverse"};
  const char* const labels[] = {"<<1x", "<<2x", "<<4x", "<<8x", "<<16x"};
  int step = 0;
  // Two full rounds, so the step also passes from the last back to the first inside the loop. The
  // step indexes both arrays, so they need an entry for each of the kReverseSteps steps.
  for (int n = 0; n < 2 * PlaySpeeds::kReverseSteps; ++n) {
    EXPECT_EQ(step, n % PlaySpeeds::kReverseSteps);
    EXPECT_EQ(PlaySpeeds::reverseOperationText(step), QString::fromLatin1(operations[step]));
    EXPECT_EQ(PlaySpeeds::reverseLabel(step), QString::fromLatin1(labels[step]));
    step = PlaySpeeds::nextReverseStep(step);
  }
  EXPECT_EQ(PlaySpeeds::nextReverseStep(4), 0) << "after 4 comes 0";
  // A step beyond the last also restarts at 0, and a label asked for step 5 reads as that of step
  // 0, so a stale step can't leave the cycle.
  EXPECT_EQ(PlaySpeeds::nextReverseStep(7), 0);
  EXPECT_EQ(PlaySpeeds::reverseLabel(5), QStringLiteral("<<1x"));
}

TEST(PlaySpeeds, PicturesResolveInTheSkin) {
  qvtest::preparePageTests();
  // Runs one code past the table at both ends, since 0 and 11 must also give a picture that loads.
  // A picture that fails to load has height 0, so both checks report it.
  for (int code = 0; code <= 11; ++code) {
    const QImage strip(PlaySpeeds::picturePath(code));
    EXPECT_FALSE(strip.isNull()) << code << ": " << PlaySpeeds::picturePath(code).toStdString();
    EXPECT_EQ(strip.height(), 48) << code << ": frames of 48 pixels";
  }
}

}  // namespace
