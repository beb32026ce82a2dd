// Every decoded picture against ffmpeg's own decoding of the same elementary
// stream (framemd5 with -pix_fmt yuv420p), listed once by the fixture
// generator (the fixture tests check that listing against a fresh decoding).
#include <gtest/gtest.h>

#include <ostream>

#include <thread>

#include "DecodeLoop.h"
#include "fixtures/FixtureReference.h"
#include "sdk/play/decoder/FFmpegDecoder.h"
#include "sdk/play/decoder/Hisi265Decoder.h"

namespace {

// Replays stored fixtures through decodeAll and compares each picture's digest, frame number, play
// time and size with the reference listing and with the header of the frame at the same index. A
// case may override the encode type in the headers on the way in, which steers the wrapper's
// choice of decoder while the expected pictures stay the same. A second test drives
// CHisi265Decoder directly to show that pictures it holds back come out in order when drained.
struct ReferenceCase {
  const char* fixture;
  int encodeType;  // -1 keeps the fixture's own; 29 alternates 2 and 9
  QVPictureOwnership ownership;
};

void PrintTo(const ReferenceCase& c, std::ostream* os) {
  *os << c.fixture << " as " << c.encodeType << (c.ownership == QVPictureOwnership::kLent ? " lent" : "");
}

// One fixture serves several cases, and gtest needs distinct names: h264_cif yields h264_cif,
// h264_cif_as29 and h264_cif_lent.
std::string caseName(const testing::TestParamInfo<ReferenceCase>& info) {
  std::string name = info.param.fixture;
  if (info.param.encodeType >= 0) name += "_as" + std::to_string(info.param.encodeType);
  if (info.param.ownership == QVPictureOwnership::kLent) name += "_lent";
  return name;
}

class DecoderReference : public testing::TestWithParam<ReferenceCase> {
 protected:
  void SetUp() override { CFFmpegDecoder::LoadDll(nullptr); }
};

TEST_P(DecoderReference, EveryPictureMatchesFfmpegAndKeepsItsFrameHeader) {
  const ReferenceCase& c = GetParam();
  const auto frames = qvplaytest::loadFixture(c.fixture);
  ASSERT_FALSE(frames.empty());
  const auto reference = qvtest::referencePictureMd5(c.fixture);
  ASSERT_FALSE(reference.empty()) << "no ffmpeg reference listing";

  // The edit runs on decodeAll's padded copy before the wrapper is asked about a replacement, so
  // the new type counts for that decision and the frames compared below stay unmodified.
  const auto pictures = decodeAll(frames, c.ownership, [&](QVFrameHead& head, size_t i) {
    // The value 29 is tested first and so never reaches a header: frame 0 gets kQVVideoH264b,
    // frame 1 kQVVideoH264c, and so on.
    if (c.encodeType == 29) head.EncodeType = (i % 2) ? kQVVideoH264c : kQVVideoH264b;
    else if (c.encodeType >= 0) head.EncodeType = static_cast<uint8_t>(c.encodeType);
  });

  ASSERT_EQ(pictures.size(), reference.size());
  // One picture per frame is what lets index i stand for both; a picture lost at a decoder switch
  // fails here.
  ASSERT_EQ(pictures.size(), frames.size());
  for (size_t i = 0; i < pictures.size(); ++i) {
    // For lent pictures this also fails if the pixels changed after delivery, since decodeAll then
    // replaces the digest with a text.
    EXPECT_EQ(pictures[i].md5, reference[i]) << "picture " << i;
    // The picture carries the header of the frame it was decoded from.
    EXPECT_EQ(pictures[i].head.FrameNo, frames[i].head.FrameNo) << "picture " << i;
    EXPECT_EQ(pictures[i].head.PlayTime, frames[i].head.PlayTime) << "picture " << i;
    EXPECT_EQ(pictures[i].width, frames[i].head.VideoHead.Width);
    EXPECT_EQ(pictures[i].height, frames[i].head.VideoHead.Height);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Fixtures, DecoderReference,
    testing::Values(ReferenceCase{"h264_cif", -1, QVPictureOwnership::kBorrowed},
                    ReferenceCase{"h264_cif", 29, QVPictureOwnership::kBorrowed},
                    ReferenceCase{"h264_cif", -1, QVPictureOwnership::kLent},
                    ReferenceCase{"h264_720p", -1, QVPictureOwnership::kBorrowed},
                    ReferenceCase{"h264_1080p", -1, QVPictureOwnership::kBorrowed},
                    ReferenceCase{"h265_cif", -1, QVPictureOwnership::kBorrowed},
                    ReferenceCase{"h265_cif", 10, QVPictureOwnership::kBorrowed},
                    ReferenceCase{"h265_cif", 7, QVPictureOwnership::kBorrowed},
                    ReferenceCase{"h265_1080p", -1, QVPictureOwnership::kBorrowed},
                    // 1080p at 25 frame/s: the kit's threaded mode, with decoder delay.
                    ReferenceCase{"h265_1080p", 7, QVPictureOwnership::kLent},
                    ReferenceCase{"h264_size_change", -1, QVPictureOwnership::kBorrowed},
                    ReferenceCase{"h264_to_h265", -1, QVPictureOwnership::kBorrowed},
                    ReferenceCase{"h264_to_h265", -1, QVPictureOwnership::kLent}),
    caseName);

TEST(DecoderDelay, ThreadedKitHoldsPicturesBackAndTheDrainDeliversThem) {
  CHisi265Decoder::SetApplicationType(4);
  const auto frames = qvplaytest::loadFixture("h265_1080p");
  ASSERT_FALSE(frames.empty());
  // hardware_concurrency may also return 0 when the count is unknown, which skips the test too.
  if (std::thread::hardware_concurrency() < 2) GTEST_SKIP() << "one CPU: no frame threads";
  CHisi265Decoder decoder;
  QVDecFrame pic{};
  int noPicture = 0;
  int delivered = 0;
  for (const auto& f : frames) {
    auto block = qvplaytest::paddedBlock(f);
    QVFrameHead* head = reinterpret_cast<QVFrameHead*>(block.data());
    head->EncodeType = kQVVideoH265Kit;
    const int r = decoder.DecodeFrame(head, &pic);
    if (r == kQvDecodeNoPicture) ++noPicture;
    if (r == kQvDecodeOk) {
      // The count of pictures so far is the index of the frame expected next, so a header taken
      // from the frame just fed, not the one shown, fails here.
      EXPECT_EQ(decoder.PictureHead().FrameNo, frames[delivered].head.FrameNo);
      ++delivered;
    }
  }
  EXPECT_TRUE(decoder.IsThreaded());
  // Without at least one held picture the drain below would prove nothing.
  EXPECT_GT(noPicture, 0);
  while (decoder.DrainFrame(&pic) == kQvDecodeOk) {
    EXPECT_EQ(decoder.PictureHead().FrameNo, frames[delivered].head.FrameNo);
    ++delivered;
  }
  // Other decode results are not counted in the loop; a frame lost that way shows up in this
  // total.
  EXPECT_EQ(delivered, static_cast<int>(frames.size()));
}

}  // namespace
