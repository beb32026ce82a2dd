// AVI record files: chunk layout with frame-header trailers, idx1 and the
// time-stamp table, audio packs, format fields, reading, seeking, repair.
#include <gtest/gtest.h>

#include <cstring>

#include "RecordTestUtil.h"
#include "support/TempDir.h"
#include "sdk/base/FrameHeadUtil.h"
#include "sdk/play/record/AviLib.h"
#include "sdk/play/record/LeBytes.h"
#include "sdk/play/record/QVAVIRecordFile.h"

using namespace rectest;

namespace {

// Closes the file before returning, because the tests look for the index and time stamps of a
// finished file. A failed ASSERT leaves this helper only, and the calling test goes on.
void WriteAvi(const std::string& path, const std::vector<Bytes>& frames) {
  CQVAVIRecordFile file;
  ASSERT_EQ(file.Open(path.c_str(), false), 0);
  ASSERT_EQ(WriteAll(file, frames), 0);
  ASSERT_EQ(file.Close(), 0);
}

// Needs four readable bytes at the offset; it does not check the file's length.
std::string Tag(const Bytes& file, size_t at) { return std::string(reinterpret_cast<const char*>(&file[at]), 4); }

}  // namespace

TEST(AviRecordFile, ChunksCarryTrailersAndIndexAndTimeStampsFollow) {
  qvtest::TempDir dir;
  const std::string path = dir.file("a.avi");
  // The odd payload size makes this chunk need a pad byte; the 300 bytes of the next frame need
  // none.
  const Bytes i = Frame(VideoHead(kQVFrameI, 1, kRecordStartUs, 1001), AnnexBPayload(1001, 0x65, 1));
  const Bytes p = Frame(VideoHead(kQVFrameP, 2, kRecordStartUs + 40000, 300), AnnexBPayload(300, 0x41, 2));
  WriteAvi(path, {i, p});
  const Bytes f = ReadFile(path);
  EXPECT_EQ(Tag(f, 0), "RIFF");
  // The RIFF size leaves out its own tag and size field, 8 bytes together.
  EXPECT_EQ(LeU32(&f[4]), f.size() - 8);
  EXPECT_EQ(Tag(f, 8), "AVI ");
  EXPECT_EQ(Tag(f, 12), "LIST");
  // The header list covers 192 bytes from offset 20, so it ends at 212, where the JUNK filler
  // begins. The filler keeps the first chunk at 2048.
  EXPECT_EQ(LeU32(&f[16]), 192u);
  EXPECT_EQ(LeU32(&f[32]), 40000u);                // µs per frame
  EXPECT_EQ(LeU32(&f[44]), 0x00010030u);           // flags with the index flag
  EXPECT_EQ(LeU32(&f[48]), 2u);                    // total frames
  EXPECT_EQ(LeU32(&f[56]), 1u);                    // streams
  EXPECT_EQ(LeU32(&f[64]), 352u);
  EXPECT_EQ(Tag(f, 108), "vids");
  EXPECT_EQ(Tag(f, 112), "H264");
  EXPECT_EQ(Tag(f, 212), "JUNK");
  EXPECT_EQ(Tag(f, 2036), "LIST");
  EXPECT_EQ(Tag(f, 2044), "movi");
  // I frame chunk at 2048: payload, 40-byte trailer, one pad byte.
  EXPECT_EQ(Tag(f, 2048), "00db");
  // The chunk size counts the payload alone, without trailer and pad byte. A plain AVI walk by
  // this size would miss the next chunk, which starts at 2048 + 8 + 1001 + 40 + 1 = 3098.
  EXPECT_EQ(LeU32(&f[2052]), 1001u);
  EXPECT_EQ(Bytes(f.begin() + 2056, f.begin() + 2056 + 1001), Bytes(i.begin() + 40, i.end()));
  // The trailer is the frame's own 40-byte header, moved behind the payload: 2056 + 1001 = 3057.
  EXPECT_EQ(Bytes(f.begin() + 3057, f.begin() + 3097), Bytes(i.begin(), i.begin() + 40));
  EXPECT_EQ(f[3097], 0);
  EXPECT_EQ(Tag(f, 3098), "00dc");
  // The second chunk ends on an even offset without padding, which puts idx1 at 3446. The movi
  // size counts from its tag at 2044, giving 1402.
  const size_t idx1 = 3098 + 8 + 300 + 40;
  EXPECT_EQ(LeU32(&f[2040]), idx1 - 2044);  // movi size
  EXPECT_EQ(Tag(f, idx1), "idx1");
  // Two entries of 16 bytes each: tag, flags, offset and length. Offsets count from the start of
  // the file, not from movi, and 0x10 marks the key frame.
  EXPECT_EQ(LeU32(&f[idx1 + 4]), 32u);
  EXPECT_EQ(Tag(f, idx1 + 8), "00db");
  EXPECT_EQ(LeU32(&f[idx1 + 12]), 0x10u);
  EXPECT_EQ(LeU32(&f[idx1 + 16]), 2048u);
  EXPECT_EQ(LeU32(&f[idx1 + 20]), 1001u);
  EXPECT_EQ(LeU32(&f[idx1 + 28]), 0u);
  EXPECT_EQ(LeU32(&f[idx1 + 32]), 3098u);
  // The time table is a JUNK chunk, which other AVI readers skip. It holds one 8-byte time per
  // video frame in index order, here 16 bytes for two frames.
  const size_t junk = idx1 + 8 + 32;
  EXPECT_EQ(Tag(f, junk), "JUNK");
  EXPECT_EQ(LeU32(&f[junk + 4]), 16u);
  EXPECT_EQ(LeU64(&f[junk + 8]), kRecordStartUs);
  EXPECT_EQ(LeU64(&f[junk + 16]), kRecordStartUs + 40000);
  EXPECT_EQ(f.size(), junk + 24);

  CQVAVIRecordFile reader;
  ASSERT_EQ(reader.Open(path.c_str(), true), 0);
  // The reader puts each trailer back in front of its payload, so the frames equal the blocks that
  // were written.
  EXPECT_EQ(ReadAll(reader), (std::vector<Bytes>{i, p}));
  EXPECT_EQ(reader.GetKeyFrameCount(), 0);
  EXPECT_EQ(reader.SeekByKeyFrameIndex(0), -1);
}

TEST(AviRecordFile, CompressorFollowsTheVideoEncodeType) {
  qvtest::TempDir dir;
  const std::string path = dir.file("a.avi");
  // Types 7, 8 and 10 give H265 and the other three H264. The code stands in both the stream
  // header at 112 and the stream format at 188, and the two must agree.
  for (uint8_t type : {1, 2, 9, 7, 8, 10}) {
    WriteAvi(path, {Frame(VideoHead(kQVFrameI, 1, kRecordStartUs, 50, type), AnnexBPayload(50, 0x26, 1))});
    const Bytes f = ReadFile(path);
    const std::string expected = (type == 7 || type == 8 || type == 10) ? "H265" : "H264";
    EXPECT_EQ(Tag(f, 112), expected) << int(type);
    EXPECT_EQ(Tag(f, 188), expected) << int(type);
  }
}

TEST(AviRecordFile, AudioPacksBecomeChunksAndComeBackOneByOne) {
  qvtest::TempDir dir;
  const std::string path = dir.file("a.avi");
  const Bytes video = Frame(VideoHead(kQVFrameI, 1, kRecordStartUs, 100), AnnexBPayload(100, 0x65, 1));
  // Three G.711 packs of 164 bytes, each with its 4-byte pack head.
  Bytes payload;
  // 4 bytes of head and 160 of data make a pack of 164, so three packs give the 492 bytes named in
  // the frame header.
  for (int k = 0; k < 3; ++k) {
    const uint8_t head[4] = {0, 1, 80, 0};
    payload.insert(payload.end(), head, head + 4);
    const Bytes data = Pattern(160, 10 + k);
    payload.insert(payload.end(), data.begin(), data.end());
  }
  const Bytes audio = Frame(AudioHead(1, kRecordStartUs + 1000, 492, 164), payload);
  // Packs without a head are stored whole.
  const Bytes bare = Frame(AudioHead(2, kRecordStartUs + 2000, 320, 160), Pattern(320, 20));
  WriteAvi(path, {video, audio, bare});
  const Bytes f = ReadFile(path);
  // The audio stream list adds 108 bytes to the 192 of a file with video only. The first chunk
  // still starts at 2048.
  EXPECT_EQ(LeU32(&f[16]), 300u);  // hdrl with the audio stream list
  EXPECT_EQ(LeU32(&f[56]), 2u);
  EXPECT_EQ(Tag(f, 232), "auds");
  EXPECT_EQ(LeU16(&f[304]), 6u);     // A-law
  EXPECT_EQ(LeU16(&f[318]), 8u);     // 16 / 2 bits
  EXPECT_EQ(LeU16(&f[316]), 160u);   // block size = codec bytes per pack
  size_t at = 2048 + 8 + 100 + 40;
  for (int k = 0; k < 3; ++k) {
    EXPECT_EQ(Tag(f, at), "01wb");
    EXPECT_EQ(LeU32(&f[at + 4]), 160u);
    // An audio trailer has 48 bytes, eight more than a video trailer, so a chunk walk must look at
    // the tag. The chunk's 160 bytes leave out the 4-byte pack head, which the reader nevertheless
    // returns.
    at += 8 + 160 + 48;
  }
  EXPECT_EQ(LeU32(&f[at + 4]), 160u);  // a bare pack keeps all 160 bytes

  CQVAVIRecordFile reader;
  ASSERT_EQ(reader.Open(path.c_str(), true), 0);
  const std::vector<Bytes> back = ReadAll(reader);
  // One video frame, three packs of the first audio frame and two of the second: a frame of 320
  // bytes with packs of 160 is split as well.
  ASSERT_EQ(back.size(), 6u);
  EXPECT_EQ(back[0], video);
  for (int k = 0; k < 3; ++k) {
    // Each pack comes back as a frame of its own under the original header, with only FrameSize
    // changed. Packs of one frame therefore share its number and time.
    QVFrameHead h = HeadOf(audio);
    h.FrameSize = 164;
    EXPECT_EQ(back[1 + k], Frame(h, Bytes(payload.begin() + 164 * k, payload.begin() + 164 * (k + 1)))) << k;
  }
  QVFrameHead h = HeadOf(bare);
  h.FrameSize = 160;
  EXPECT_EQ(back[4], Frame(h, Bytes(bare.begin() + 40, bare.begin() + 200)));
  EXPECT_EQ(back[5], Frame(h, Bytes(bare.begin() + 200, bare.end())));
}

TEST(AviRecordFile, AudioFormatFieldsFollowTheCodec) {
  struct Case {
    uint8_t encodeType;
    int tag;
    int bits;
    long bitRate;
  };
  QVFrameHead head = AudioHead(1, kRecordStartUs, 80, 80);
  // With the header's 8000 Hz, most rows give 8000 times the bits, such as 3 * 8000 = 24000. Types
  // 3, 35 and 9 give 16000 with 4 bits, so the rate cannot be derived from the bits for them.
  const std::vector<Case> cases = {
      {kQVAudioG711A, 6, 8, 64000},   {kQVAudioG711U, 7, 8, 64000},   {kQVAudioG726_16, 100, 2, 16000},
      {kQVAudioG726_24, 100, 3, 24000}, {kQVAudioG726_32, 100, 4, 32000}, {kQVAudioG726_40, 100, 5, 40000},
      {4, 100, 2, 16000},             {7, 100, 5, 40000},             {0, 1, 16, 128000},
      {3, 17, 4, 16000},              {35, 17, 4, 16000},             {9, 0, 4, 16000},
  };
  for (const Case& c : cases) {
    head.EncodeType = c.encodeType;
    const AviAudioFormat f = AviAudioFormatFor(head, 80);
    EXPECT_EQ(f.formatTag, c.tag) << int(c.encodeType);
    EXPECT_EQ(f.bitsPerSample, c.bits) << int(c.encodeType);
    EXPECT_EQ(f.bitRate, c.bitRate) << int(c.encodeType);
  }
}

TEST(AviRecordFile, SeekGoesToTheKeyFrameStrictlyBeforeTheTime) {
  qvtest::TempDir dir;
  const std::string path = dir.file("a.avi");
  // I1 P2 P3 I4 P5 P6 I7 P8, 40 ms apart.
  std::vector<Bytes> frames;
  for (uint32_t no = 1; no <= 8; ++no)
    frames.push_back(Frame(VideoHead(no % 3 == 1 ? kQVFrameI : kQVFrameP, no, kRecordStartUs + (no - 1) * 40000, 60),
                           AnnexBPayload(60, 0x41, no)));
  WriteAvi(path, frames);
  CQVAVIRecordFile reader;
  ASSERT_EQ(reader.Open(path.c_str(), true), 0);
  uint64_t start, end;
  reader.GetTimeRange(&start, &end);
  EXPECT_EQ(start, kRecordStartUs);
  // The end is the time of the last frame itself, 7 * 40 = 280 ms after the first, without that
  // frame's duration.
  EXPECT_EQ(end, kRecordStartUs + 7 * 40000);
  // I4 lies at 120000 and I7 at 240000. A seek to exactly 120000 still lands on I1, and one
  // microsecond more reaches I4. With no key frame before the time the first one is used, and past
  // the end the last one.
  const std::vector<std::pair<uint64_t, uint32_t>> seeks = {{kRecordStartUs, 1},          {kRecordStartUs + 120000, 1},
                                                            {kRecordStartUs + 120001, 4}, {kRecordStartUs + 240000, 4},
                                                            {kRecordStartUs + 240001, 7}, {kRecordStartUs + 999999, 7}};
  for (const auto& s : seeks) {
    EXPECT_EQ(reader.SeekByTime(s.first), 0);
    Bytes f;
    ASSERT_EQ(NextFrame(reader, f), 0);
    EXPECT_EQ(Val(HeadOf(f).FrameNo), s.second) << s.first - kRecordStartUs;
  }
}

TEST(AviRecordFile, FileBeginningWithReferenceIFrameAndSeekToVFrame) {
  qvtest::TempDir dir;
  const std::string path = dir.file("a.avi");
  // I100 (old), V150 (->100), P151, I152, P153, V155 (->152), P156.
  std::vector<Bytes> frames = {
      Frame(VideoHead(kQVFrameI, 100, kRecordStartUs - 2000000, 60), AnnexBPayload(60, 0x65, 100)),
      Frame(VFrameHead(150, 50, kRecordStartUs, 60), AnnexBPayload(60, 0x41, 150)),
      Frame(VideoHead(kQVFrameP, 151, kRecordStartUs + 40000, 60), AnnexBPayload(60, 0x41, 151)),
      Frame(VideoHead(kQVFrameI, 152, kRecordStartUs + 80000, 60), AnnexBPayload(60, 0x65, 152)),
      Frame(VideoHead(kQVFrameP, 153, kRecordStartUs + 120000, 60), AnnexBPayload(60, 0x41, 153)),
      Frame(VFrameHead(155, 3, kRecordStartUs + 200000, 60), AnnexBPayload(60, 0x41, 155)),
      Frame(VideoHead(kQVFrameP, 156, kRecordStartUs + 240000, 60), AnnexBPayload(60, 0x41, 156))};
  WriteAvi(path, frames);
  CQVAVIRecordFile reader;
  ASSERT_EQ(reader.Open(path.c_str(), true), 0);
  uint64_t start, end;
  reader.GetTimeRange(&start, &end);
  // The range starts at V150. I100 is two seconds older and stands in front only so that V150 can
  // be decoded.
  EXPECT_EQ(start, kRecordStartUs);
  Bytes f;
  ASSERT_EQ(NextFrame(reader, f), 0);
  EXPECT_EQ(Val(HeadOf(f).FrameNo), 100u);
  // The reader sets this mark itself: a decode-only frame must be decoded but not shown.
  EXPECT_TRUE(QVIsDecodeOnly(HeadOf(f)));
  ASSERT_EQ(NextFrame(reader, f), 0);
  EXPECT_FALSE(QVIsDecodeOnly(HeadOf(f)));
  // After V155: its reference I152 (decode-only), then V155, then P156.
  reader.SeekByTime(kRecordStartUs + 220000);
  // 220000 lies just after V155 at 200000, so V155 is the key frame chosen. Its distance of 3
  // leads to I152, and P153 between them is left out because V155 does not need it.
  std::vector<std::pair<uint32_t, bool>> got;
  for (int k = 0; k < 3 && NextFrame(reader, f) == 0; ++k) got.push_back({HeadOf(f).FrameNo, QVIsDecodeOnly(HeadOf(f))});
  EXPECT_EQ(got, (std::vector<std::pair<uint32_t, bool>>{{152, true}, {155, false}, {156, false}}));
  // Before every key frame: back to the start, the leading reference marked again.
  reader.SeekByTime(kRecordStartUs - 5000000);
  ASSERT_EQ(NextFrame(reader, f), 0);
  EXPECT_EQ(Val(HeadOf(f).FrameNo), 100u);
  EXPECT_TRUE(QVIsDecodeOnly(HeadOf(f)));
}

TEST(AviRecordFile, UnclosedFileIsReadAndRepaired) {
  qvtest::TempDir dir;
  const std::string path = dir.file("a.avi");
  std::vector<Bytes> frames;
  for (uint32_t no = 1; no <= 9; ++no) {
    frames.push_back(Frame(VideoHead(no % 4 == 1 ? kQVFrameI : kQVFrameP, no, kRecordStartUs + no * 40000, 70 + no),
                           AnnexBPayload(70 + no, 0x41, no)));
    frames.push_back(Frame(AudioHead(no, kRecordStartUs + no * 40000 + 1, 160, 160), Pattern(160, no)));
  }
  WriteAvi(path, frames);
  const Bytes closed = ReadFile(path);
  // As a writer that died leaves it: data up to the last chunk, header of its first frames.
  size_t end = 2048;
  while (Tag(closed, end) != "idx1") end += 8 + LeU32(&closed[end + 4]) + (Tag(closed, end) == "01wb" ? 48 : 40) + (LeU32(&closed[end + 4]) & 1);
  // The last chunk is audio, and the missing 30 bytes all come from its 48-byte trailer. Its data
  // is complete, but without a full trailer the frame cannot be restored.
  Bytes unclosed(closed.begin(), closed.begin() + static_cast<ptrdiff_t>(end) - 30);  // last chunk cut short
  // The flags are those of a closed file without 0x10. One frame and a movi size of 4, the tag
  // alone, stand for a header that was never updated.
  PutLeU32(&unclosed[44], 0x00010020);  // no index flag
  PutLeU32(&unclosed[48], 1);
  PutLeU32(&unclosed[2040], 4);
  ASSERT_TRUE(WriteFile(path, unclosed));
  std::vector<Bytes> expected;
  for (size_t k = 0; k + 1 < frames.size(); ++k) expected.push_back(frames[k]);
  {
    // The block closes this reader before the repair changes the file.
    CQVAVIRecordFile reader;  // no index: read by walking the chunks
    ASSERT_EQ(reader.Open(path.c_str(), true), 0);
    EXPECT_EQ(ReadAll(reader), expected);
  }
  ASSERT_EQ(AVI_repair(path.c_str()), 0);
  const Bytes repaired = ReadFile(path);
  EXPECT_EQ(LeU32(&repaired[44]) & 0x10, 0x10u);
  // The header counts video frames only, and all nine survive; the frame lost was audio.
  EXPECT_EQ(LeU32(&repaired[48]), 9u);
  EXPECT_EQ(LeU32(&repaired[4]), repaired.size() - 8);
  CQVAVIRecordFile reader;
  ASSERT_EQ(reader.Open(path.c_str(), true), 0);
  EXPECT_EQ(ReadAll(reader), expected);
  uint64_t start, stop;
  reader.GetTimeRange(&start, &stop);
  EXPECT_EQ(start, kRecordStartUs + 40000);
  EXPECT_EQ(stop, kRecordStartUs + 9 * 40000);
  // A second repair succeeds and must leave each byte as it was, so callers may run it on a file
  // that is already complete.
  EXPECT_EQ(AVI_repair(path.c_str()), 0);  // already indexed: nothing to do
  EXPECT_EQ(ReadFile(path), repaired);
}

TEST(AviRecordFile, OpenForWritingTruncatesAndLargeFramesAreReadNotSkipped) {
  qvtest::TempDir dir;
  const std::string path = dir.file("a.avi");
  // The old file is larger than the 3 MB about to be written, so leftover content would push the
  // size over the 4 MB limit checked below.
  ASSERT_TRUE(WriteFile(path, Bytes(5 << 20, 0x77)));
  const uint32_t big = 3u << 20;
  const std::vector<Bytes> frames = {
      Frame(VideoHead(kQVFrameI, 1, kRecordStartUs, big), AnnexBPayload(big, 0x65, 1)),
      Frame(VideoHead(kQVFrameP, 2, kRecordStartUs + 40000, 10), AnnexBPayload(10, 0x41, 2))};
  WriteAvi(path, frames);
  EXPECT_LT(ReadFile(path).size(), size_t(4) << 20);
  CQVAVIRecordFile reader;
  ASSERT_EQ(reader.Open(path.c_str(), true), 0);
  Bytes buffer(kRecordDefaultFrameCapacity);
  uint32_t size = static_cast<uint32_t>(buffer.size());
  // A buffer that is too small gives back the size needed, 3145728 + 40 bytes, and does not use up
  // the frame: ReadAll below still returns both.
  EXPECT_EQ(reader.ReadFrame(buffer.data(), &size), kRecordBufferTooSmall);
  EXPECT_EQ(size, big + 40);
  EXPECT_EQ(ReadAll(reader), frames);
}

TEST(AviRecordFile, ErrorTexts) {
  AVI_errno = AVI_ERR_NO_AVI;
  EXPECT_STREQ(AVI_strerror(), "avilib - Not an AVI file");
  AVI_errno = 99;
  EXPECT_STREQ(AVI_strerror(), "avilib - Unkown Error");
  AVI_errno = AVI_ERR_OPEN;
  // The text goes on after the dash with a part that can differ between systems, so only the
  // beginning is compared.
  EXPECT_EQ(std::string(AVI_strerror()).rfind("avilib - Error opening AVI file - ", 0), 0u);
  qvtest::TempDir dir;
  // A failed open returns null and leaves the reason in AVI_errno, so read it before the next call
  // of the library.
  EXPECT_EQ(AVI_open_input_file(dir.file("missing.avi").c_str(), 1), nullptr);
  EXPECT_EQ(AVI_errno, AVI_ERR_OPEN);
  ASSERT_TRUE(WriteFile(dir.file("x.avi"), Bytes(100, 'x')));
  EXPECT_EQ(AVI_open_input_file(dir.file("x.avi").c_str(), 1), nullptr);
  EXPECT_EQ(AVI_errno, AVI_ERR_NO_AVI);
}

TEST(AviRecordFile, ChunkSizeAndPadFollowThePayload) {
  struct Case {
    uint32_t payload;
    uint32_t nextChunk;  // after one video chunk at 2048
  };
  // The next chunk starts at 2048 + 8 + payload + 40, rounded up to even. 999 gives 3095 and moves
  // to 3096, the same place as 1000; 1 and 2 both lead to 2098. The size field keeps the unrounded
  // payload, so a reader must work out the pad byte itself.
  const std::vector<Case> cases = {{1001, 3098}, {1000, 3096}, {999, 3096}, {1, 2098}, {2, 2098}};
  qvtest::TempDir dir;
  const std::string path = dir.file("a.avi");
  for (const Case& c : cases) {
    WriteAvi(path, {Frame(VideoHead(kQVFrameI, 1, kRecordStartUs, c.payload), Pattern(c.payload, 1)),
                    Frame(VideoHead(kQVFrameP, 2, kRecordStartUs + 40000, 10), Pattern(10, 2))});
    const Bytes f = ReadFile(path);
    EXPECT_EQ(LeU32(&f[2052]), c.payload);
    EXPECT_EQ(Tag(f, c.nextChunk), "00dc") << c.payload;
  }
}
