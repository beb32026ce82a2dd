// Pictures that libavcodec delivers in another format than 8-bit 4:2:0 are
// converted to I420 (never read as if they were I420), odd sizes included;
// checked against ffmpeg's own conversion of the same stream.
#include <gtest/gtest.h>

#include <ostream>

#include "DecodeLoop.h"
#include "sdk/play/decoder/FFmpegDecoder.h"

namespace {

// Each case has ffmpeg encode twelve frames in the given pixel format, runs them through decodeAll
// and compares the MD5 of each picture with the digest ffmpegFrameMd5 gives for the same stream.
// Both sides start from one encoding, so a mismatch comes from decoding or conversion and not from
// the encoder.
struct ConvertCase {
  const char* name;
  bool hevc;
  int width;
  int height;
  const char* pixFmt;
  const char* source;
};

void PrintTo(const ConvertCase& c, std::ostream* os) { *os << c.name; }

class DecoderConversion : public testing::TestWithParam<ConvertCase> {};

TEST_P(DecoderConversion, ConvertedPicturesMatchFfmpegYuv420p) {
  CFFmpegDecoder::LoadDll(nullptr);
  const ConvertCase& c = GetParam();
  qvplaytest::TempDir dir;
  ASSERT_TRUE(dir.ok());
  std::string stream;
  const auto frames = qvplaytest::encodeTestStream(dir.path().string(), c.name, c.hevc, c.width, c.height, 12,
                                                   {"-pix_fmt", c.pixFmt}, &stream, c.source);
  // The checks below pair pictures and digests by index alone, so one lost frame would shift every
  // later pair.
  ASSERT_EQ(frames.size(), 12u) << "ffmpeg could not make the test stream";
  const auto reference = qvplaytest::ffmpegFrameMd5(stream);
  ASSERT_EQ(reference.size(), frames.size());

  const auto pictures = decodeAll(frames, QVPictureOwnership::kBorrowed);
  ASSERT_EQ(pictures.size(), reference.size());
  for (size_t i = 0; i < pictures.size(); ++i) {
    // The odd cases must keep 353x289 and not round to an even size, although 4:2:0 chroma is then
    // 177x145.
    EXPECT_EQ(pictures[i].width, c.width);
    EXPECT_EQ(pictures[i].height, c.height);
    EXPECT_EQ(pictures[i].md5, reference[i]) << "picture " << i;
  }
}

// The name also becomes the gtest suffix, so it must be unique and hold only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(
    Formats, DecoderConversion,
    testing::Values(ConvertCase{"h264_yuv422p", false, 352, 288, "yuv422p", "testsrc2"},
                    ConvertCase{"h264_yuv444p_odd", false, 353, 289, "yuv444p", "testsrc"},
                    ConvertCase{"h265_yuv444p_odd", true, 353, 289, "yuv444p", "testsrc"},
                    ConvertCase{"h265_yuv420p10", true, 352, 288, "yuv420p10le", "testsrc2"},
                    ConvertCase{"h264_full_range", false, 352, 288, "yuvj420p", "testsrc2"}),
    [](const testing::TestParamInfo<ConvertCase>& info) { return std::string(info.param.name); });

}  // namespace
