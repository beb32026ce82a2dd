// The stream pipeline from QVPlayInputNetFrame to the renderer shows every
// picture exactly as ffmpeg decodes the same elementary stream, also across
// a size change, a codec change and the H.265 kit's decoder delay.
#include <gtest/gtest.h>

#include <ostream>

#include "StreamHarness.h"
#include "sdk/play/PlayTestUtil.h"

namespace {

using qvplaytest::StreamHarness;

struct PipelineCase {
  const char* fixture;
  int encodeType;  // -1 keeps the fixture's
  unsigned kind;
};

void PrintTo(const PipelineCase& c, std::ostream* os) {
  *os << c.fixture << " kind " << c.kind << " as " << c.encodeType;
}

class StreamDecode : public testing::TestWithParam<PipelineCase> {};

TEST_P(StreamDecode, EveryShownPictureMatchesFfmpeg) {
  const PipelineCase& c = GetParam();
  auto frames = qvplaytest::loadFixture(c.fixture);
  ASSERT_FALSE(frames.empty());
  if (c.encodeType >= 0)
    for (auto& f : frames) f.head.EncodeType = static_cast<uint8_t>(c.encodeType);
  const auto reference = qvplaytest::fixtureReferenceMd5(c.fixture);
  ASSERT_EQ(reference.size(), frames.size());

  StreamHarness h(c.kind);
  ASSERT_EQ(QVPlayStartPlay(h.handle()), 0);
  if (c.kind != 2) QVPlaySetPlayMode(h.handle(), 16, 0);  // paced: twice the speed
  ASSERT_TRUE(h.feedAllThenEnd(frames));
  ASSERT_TRUE(h.waitForCode(QVPLAY_MSG_STREAM_END, 1, 20000));
  ASSERT_TRUE(h.waitForDistinct(frames.size(), 20000))
      << "shown " << h.distinctPictures().size() << " of " << frames.size();

  const auto shown = h.distinctPictures();
  ASSERT_EQ(shown.size(), reference.size());
  for (size_t i = 0; i < shown.size(); ++i) {
    EXPECT_EQ(shown[i].md5, reference[i]) << "picture " << i;
    EXPECT_EQ(shown[i].width, frames[i].head.VideoHead.Width) << "picture " << i;
  }
  // The current time is the Time of the picture shown last.
  EXPECT_EQ(QVPlayGetCurPlayedTime(h.handle()), frames.back().head.Time);
}

INSTANTIATE_TEST_SUITE_P(
    Fixtures, StreamDecode,
    testing::Values(PipelineCase{"h264_cif", -1, 2}, PipelineCase{"h265_cif", -1, 2},
                    PipelineCase{"h265_cif", 10, 1}, PipelineCase{"h264_size_change", -1, 2},
                    PipelineCase{"h264_to_h265", -1, 2},
                    // Kit decoder in its threaded mode: pictures come out late
                    // and the last ones only when the stream ends.
                    PipelineCase{"h265_1080p", 7, 2}),
    [](const testing::TestParamInfo<PipelineCase>& info) {
      std::string name = std::string(info.param.fixture) + "_kind" + std::to_string(info.param.kind);
      if (info.param.encodeType >= 0) name += "_as" + std::to_string(info.param.encodeType);
      return name;
    });

}  // namespace
