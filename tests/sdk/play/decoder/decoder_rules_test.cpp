// Rules of the decode wrapper and the decoder classes: which frames are
// refused, when the decoder is kept or replaced, and the process settings.
#include <gtest/gtest.h>

#include <cstring>

#include "DecodeLoop.h"
#include "fixtures/FixtureReference.h"
#include "sdk/play/decoder/FFmpegDecoder.h"
#include "sdk/play/decoder/Hisi265Decoder.h"

namespace {

// Feeds frames of a recorded H.264 stream, with single head fields or payload bytes altered, to
// the wrapper and the decoders, and checks return codes, the choice of decoder and picture
// checksums. SetUp loads the library before any decoding and then the stream; each test edits its
// own copy of a frame through the head view and decodes into the shared pic_.
class DecodeWrapperRules : public testing::Test {
 protected:
  void SetUp() override {
    CFFmpegDecoder::LoadDll(nullptr);
    frames_ = qvplaytest::loadFixture("h264_cif");
    // The tests index frames up to 26. A fatal failure here keeps the test body from running, so
    // no index goes out of range.
    ASSERT_GE(frames_.size(), 30u);
  }
  std::vector<uint8_t> block(size_t i) { return qvplaytest::paddedBlock(frames_[i]); }
  // The pointer goes into the vector's buffer: it holds only while b lives and is not resized.
  QVFrameHead* head(std::vector<uint8_t>& b) { return reinterpret_cast<QVFrameHead*>(b.data()); }

  std::vector<qvtest::MediaFrame> frames_;
  QVDecFrame pic_{};
};

TEST_F(DecodeWrapperRules, DecoderIsKeptAcrossFoldedCodesAndReplacedOnKeyChange) {
  CVideoDecodeWrapper w;
  struct Step {
    int encodeType;
    int width;
    int height;
    bool replaced;
  };
  // 9 decodes like 2 and 10 like 8, so switching between them keeps the
  // decoder; any other codec key, width or height makes a new one.
  const Step steps[] = {{2, 352, 288, true},  {9, 352, 288, false}, {2, 352, 288, false},
                        {8, 352, 288, true},  {10, 352, 288, false}, {1, 352, 288, true},
                        {1, 360, 288, true},  {1, 360, 240, true},   {1, 360, 240, false}};
  for (const Step& s : steps) {
    auto k = block(0);
    head(k)->EncodeType = static_cast<uint8_t>(s.encodeType);
    head(k)->VideoHead.Width = static_cast<uint16_t>(s.width);
    head(k)->VideoHead.Height = static_cast<uint16_t>(s.height);
    // Count and prediction are both taken before the decode, which may change the decoder they are
    // compared with.
    const uint32_t made = w.DecodersMade();
    if (made > 0) {
      EXPECT_EQ(w.WouldReplaceDecoder(head(k)), s.replaced) << s.encodeType << " " << s.width;
    }
    // The result is dropped because the payload stays the same while the head claims other codecs
    // and sizes; only the choice of decoder counts. Over the nine steps the count should change
    // five times.
    w.DecodeVideoFrame(head(k), &pic_, true);
    EXPECT_EQ(w.DecodersMade() != made, s.replaced) << s.encodeType << " " << s.width << "x" << s.height;
  }
}

TEST_F(DecodeWrapperRules, KitClassServesCodeSevenAndGeneralDecoderTheOthers) {
  const struct {
    int encodeType;
    QVDecoderType type;
  } cases[] = {{7, DECODER_TYPE_HISI265}, {8, DECODER_TYPE_FFMPEG}, {10, DECODER_TYPE_FFMPEG},
               {1, DECODER_TYPE_FFMPEG}, {2, DECODER_TYPE_FFMPEG}, {9, DECODER_TYPE_FFMPEG}};
  for (const auto& c : cases) {
    // A new wrapper for each case, so the type seen was chosen for this code and not kept from the
    // case before.
    CVideoDecodeWrapper w;
    auto b = block(0);
    head(b)->EncodeType = static_cast<uint8_t>(c.encodeType);
    w.DecodeVideoFrame(head(b), &pic_, true);
    ASSERT_NE(w.Decoder(), nullptr);
    EXPECT_EQ(w.Decoder()->DecoderType(), c.type) << c.encodeType;
  }
}

TEST_F(DecodeWrapperRules, PredictedFramesAfterAGapAreRefusedUntilAKeyFrameDecodes) {
  CVideoDecodeWrapper w;
  // A predicted frame before any key frame is refused (the error flag starts set).
  auto p1 = block(1);
  EXPECT_EQ(w.DecodeVideoFrame(head(p1), &pic_, true), kQvDecodeFailed);
  auto i0 = block(0);
  EXPECT_EQ(w.DecodeVideoFrame(head(i0), &pic_, true), kQvDecodeOk);
  // The same block that was refused above now passes, so the refusal came from the wrapper's state
  // and not from the frame.
  EXPECT_EQ(w.DecodeVideoFrame(head(p1), &pic_, true), kQvDecodeOk);
  // Frame 3 is skipped: 4, 5, 6 are refused.
  for (size_t i : {3u, 4u, 5u}) {
    // Index 2 was left out after index 1. Indexes 4 and 5 directly follow their predecessors and
    // are still refused, because the refusal lasts until a key frame decodes.
    auto p = block(i);
    EXPECT_EQ(w.DecodeVideoFrame(head(p), &pic_, true), kQvDecodeFailed) << i;
  }
  auto key = block(25);  // next key frame of the fixture (GOP 25)
  ASSERT_EQ(frames_[25].head.FrameType, kQVFrameI);
  EXPECT_EQ(w.DecodeVideoFrame(head(key), &pic_, true), kQvDecodeOk);
  auto next = block(26);
  EXPECT_EQ(w.DecodeVideoFrame(head(next), &pic_, true), kQvDecodeOk);
}

TEST_F(DecodeWrapperRules, FrameCheckRefusesBadTagsAndMissingStartCodes) {
  CVideoDecodeWrapper w;
  auto badTag = block(0);
  head(badTag)->FrameTag[3] = 'x';
  EXPECT_EQ(w.DecodeVideoFrame(head(badTag), &pic_, true), kQvDecodeFailed);
  // The refusal comes before any decoder is made.
  EXPECT_EQ(w.Decoder(), nullptr);

  auto threeByteStart = block(0);
  // Payload bytes 0, 2 and 3 are overwritten and byte 1 is kept. With a 0 there the payload begins
  // 00 00 01 67, a three-byte start code, which the check refuses.
  threeByteStart[kQVFrameHeadSize] = 0x00;
  threeByteStart[kQVFrameHeadSize + 2] = 0x01;
  threeByteStart[kQVFrameHeadSize + 3] = 0x67;
  EXPECT_FALSE(CVideoDecodeWrapper::CheckFrame(head(threeByteStart)));

  // Types 4 and 5 pass the check without a start code but have no decoder.
  auto type4 = block(0);
  head(type4)->EncodeType = 4;
  std::memset(type4.data() + kQVFrameHeadSize, 0x11, 4);
  EXPECT_TRUE(CVideoDecodeWrapper::CheckFrame(head(type4)));
  EXPECT_EQ(w.DecodeVideoFrame(head(type4), &pic_, true), kQvDecodeFailed);

  auto empty = block(0);
  // The payload is still in the buffer; the size in the head alone decides.
  head(empty)->FrameSize = 0;
  EXPECT_FALSE(CVideoDecodeWrapper::CheckFrame(head(empty)));
}

TEST_F(DecodeWrapperRules, UnsupportedEncodeTypesFailEveryFrame) {
  for (int type : {0, 3, 4, 5, 6, 11, 200}) {
    CFFmpegDecoder d;
    auto b = block(0);
    head(b)->EncodeType = static_cast<uint8_t>(type);
    EXPECT_EQ(d.DecodeFrame(head(b), &pic_), kQvDecodeFailed) << type;
    // The second call shows that a failed first attempt does not let a later frame through.
    EXPECT_EQ(d.DecodeFrame(head(b), &pic_), kQvDecodeFailed) << type;
    EXPECT_FALSE(d.IsOpened());
  }
}

TEST_F(DecodeWrapperRules, CorruptPayloadFailsAndTheDecoderGoesOnWithTheNextKeyFrame) {
  CFFmpegDecoder d;
  auto b = block(0);
  ASSERT_EQ(d.DecodeFrame(head(b), &pic_), kQvDecodeOk);
  auto junk = block(1);
  // The first four payload bytes stay intact, so the damage lies behind them. The cast keeps the
  // low eight bits: i = 100 gives 13100, stored as 44.
  for (size_t i = kQVFrameHeadSize + 4; i < junk.size() - 64; ++i) junk[i] = static_cast<uint8_t>(i * 131);
  d.DecodeFrame(head(junk), &pic_);  // may fail or conceal; must not crash
  EXPECT_TRUE(d.IsOpened());
  auto key = block(25);
  EXPECT_EQ(d.DecodeFrame(head(key), &pic_), kQvDecodeOk);
  // A matching checksum shows that nothing of the damaged frame remains in the key frame's
  // picture.
  EXPECT_EQ(qvtest::PictureMd5(pic_), qvtest::referencePictureMd5("h264_cif").at(25));
}

TEST(DecoderSettings, DecodingBeforeLibraryLoadFails) {
  // CTest runs each test in a process of its own, where LoadDll has not run;
  // a run of the whole program may have loaded it already.
  if (CFFmpegDecoder::IsLoaded()) GTEST_SKIP() << "library already loaded in this process";
  const auto frames = qvplaytest::loadFixture("h264_cif");
  ASSERT_FALSE(frames.empty());
  auto b = qvplaytest::paddedBlock(frames[0]);
  QVDecFrame pic{};
  CFFmpegDecoder d;
  EXPECT_EQ(d.DecodeFrame(qvplaytest::headOf(b), &pic), kQvDecodeFailed);
  CFFmpegDecoder::LoadDll(nullptr);
  // Same decoder object and same block as before: the failure before loading must not leave the
  // decoder unusable.
  EXPECT_EQ(d.DecodeFrame(qvplaytest::headOf(b), &pic), kQvDecodeOk);
}

TEST(DecoderSettings, HardwareDecoderMaximumIsStoredNeverNegative) {
  CFFmpegDecoder::SetMaxHardwareDecodeNumber(-5);
  EXPECT_EQ(CFFmpegDecoder::MaxHardwareDecodeNumber(), 0);
  CFFmpegDecoder::SetMaxHardwareDecodeNumber(3);
  EXPECT_EQ(CFFmpegDecoder::MaxHardwareDecodeNumber(), 3);
  CFFmpegDecoder::QVFreeAVFrame(nullptr);  // ignored
}

TEST(KitDecoder, NeedsAPictureSizeAndChoosesThreadsByFormatAndApplicationType) {
  CHisi265Decoder d;
  QVFrameHead head{};
  // Tag, type and code are filled in so that the refusal points to the size, which the zeroed head
  // leaves at 0.
  std::memcpy(head.FrameTag, "QVFm", 4);
  head.FrameType = kQVFrameI;
  head.EncodeType = kQVVideoH265Kit;
  EXPECT_EQ(d.Init(&head), kQvDecodeFailed);  // width and height 0

  // For type 4, 1920x720 and 1280x1080 are threaded but 1280x720 is not, so one large dimension is
  // enough. The rate limit includes 20: 19 fps stays unthreaded.
  const struct {
    int appType, width, height, fps;
    bool threaded;
  } cases[] = {{4, 1920, 1080, 25, true},  {4, 1920, 720, 25, true}, {4, 1280, 1080, 25, true},
               {4, 1280, 720, 25, false},  {4, 1920, 1080, 19, false}, {4, 1920, 1080, 20, true},
               {1, 1920, 1080, 25, false}, {0, 3840, 2160, 30, true}};
  for (const auto& c : cases) {
    // The type is a static setting that outlives each pass, so it must be set before the question
    // is asked.
    CHisi265Decoder::SetApplicationType(c.appType);
    EXPECT_EQ(CHisi265Decoder::WantsThreadedMode(c.width, c.height, c.fps), c.threaded)
        << c.appType << " " << c.width << "x" << c.height << "@" << c.fps;
  }
}

}  // namespace
