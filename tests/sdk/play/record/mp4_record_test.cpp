// MP4 record files: what the writer puts in the boxes (durations, sync
// samples, chunks, audio entries) and how the reader returns, marks and
// seeks frames.
#include <gtest/gtest.h>

#include <cstring>

#include "sdk/base/QvClock.h"
#include "RecordTestUtil.h"
#include "support/TempDir.h"
#include "sdk/base/FrameHeadUtil.h"
#include "sdk/play/record/QVMP4RecordFile.h"
#include "sdk/play/record/mp4/BeBytes.h"
#include "sdk/play/record/mp4/Mp4Muxer.h"

using namespace rectest;
using qvmp4::BeU32;

namespace {

// Writes recordings through CQVMP4RecordFile, or through mp4_muxer directly, and checks them from
// two sides: the boxes found in the file's bytes, and the frames a second object reads back. The
// helpers build frames of a 40-byte head plus payload and pick fields out of boxes by byte offset.
// A recording has to be closed, or its writer reopened on another path, before it can be read.
void WriteMp4(const std::string& path, const std::vector<Bytes>& frames) {
  CQVMP4RecordFile file;
  // A failed ASSERT leaves only this helper; the calling test goes on and fails at its own checks.
  ASSERT_EQ(file.Open(path.c_str(), false), 0);
  ASSERT_EQ(WriteAll(file, frames), 0);
  ASSERT_EQ(file.Close(), 0);
}

Bytes Video(uint8_t type, uint32_t no, uint64_t t, uint32_t size = 200, uint8_t encode = kQVVideoH264) {
  return Frame(VideoHead(type, no, t, size, encode), AnnexBPayload(size, type == kQVFrameI ? 0x65 : 0x41, no));
}

// stts entries of the first track (or of the track whose handler is `handler`).
std::vector<std::pair<uint32_t, uint32_t>> SttsOf(const Bytes& box) {
  std::vector<std::pair<uint32_t, uint32_t>> out;
  // The box comes with its 8-byte header, so the entry count sits at 12, behind version and flags,
  // and the 8-byte pairs of count and duration start at 16. The box must have been found; an empty
  // one has no count to read.
  const uint32_t n = BeU32(&box[12]);
  for (uint32_t i = 0; i < n; ++i) out.push_back({BeU32(&box[16 + 8 * i]), BeU32(&box[20 + 8 * i])});
  return out;
}

// The bytes of the trak box with the given track ID.
Bytes Track(const Bytes& file, uint32_t id) {
  Bytes moov = FindBox(file, "moov");
  // Skips moov's own header; from here each step is one direct child, passed over by its size.
  size_t at = 8;
  while (at + 8 <= moov.size()) {
    const uint32_t size = BeU32(&moov[at]);
    if (std::memcmp(&moov[at + 4], "trak", 4) == 0) {
      Bytes trak(moov.begin() + at, moov.begin() + at + size);
      const Bytes tkhd = FindBox(trak, "tkhd");
      // Offset 20 holds the track ID in a version 0 tkhd: 8 bytes of header, 4 of version and
      // flags, two 4-byte times. Version 1 would put it at 28, so this suits short recordings
      // only.
      if (BeU32(&tkhd[20]) == id) return trak;
    }
    at += size;
  }
  return {};
}

}  // namespace

TEST(Mp4RecordFile, SampleDurationsAreTheGapToTheNextFrame) {
  qvtest::TempDir dir;
  const std::string path = dir.file("a.mp4");
  WriteMp4(path, {Video(kQVFrameI, 1, 1000000), Video(kQVFrameP, 2, 1040000), Video(kQVFrameP, 3, 1080000)});
  const Bytes file = ReadFile(path);
  // 40,000 µs at 90,000 ticks per second is 3,600. The last frame has no successor and repeats the
  // previous duration, which lets all three share one entry.
  EXPECT_EQ(SttsOf(FindBox(file, "stts")), (std::vector<std::pair<uint32_t, uint32_t>>{{3, 3600}}));
  const Bytes mdhd = FindBox(file, "mdhd");
  EXPECT_EQ(BeU32(&mdhd[20]), 90000u);
  EXPECT_EQ(BeU32(&mdhd[24]), 10800u);
  EXPECT_EQ(BeU32(&FindBox(file, "mvhd")[24]), 120u);  // ms, rounded up

  // 30 fps (33,333 µs): durations follow the frames' clock without drift.
  std::vector<Bytes> frames;
  for (uint32_t n = 0; n < 91; ++n) frames.push_back(Video(n % 30 ? kQVFrameP : kQVFrameI, n + 1, 5000000 + n * 33333ull));
  WriteMp4(path, frames);
  uint64_t total = 0;
  for (const auto& e : SttsOf(FindBox(ReadFile(path), "stts"))) {
    // A gap is 2,999.97 ticks, so rounding the running total gives mostly 3,000 and now and then
    // 2,999.
    EXPECT_TRUE(e.second == 3000 || e.second == 2999) << e.second;
    total += uint64_t(e.first) * e.second;
  }
  // 90 gaps of 33,333 µs = 2,999,970 µs = 269,997.3 ticks, plus the last frame.
  EXPECT_EQ(total, 269997u + 3000u);
}

TEST(Mp4RecordFile, TimeStandingStillOrGoingBackKeepsThePreviousDuration) {
  qvtest::TempDir dir;
  const std::string path = dir.file("a.mp4");
  // Only the step from the second frame to the third goes back, by 40 ms. It takes over the 3,600
  // before it, and later gaps count from the new time, so a single entry covers all five frames.
  WriteMp4(path, {Video(kQVFrameI, 1, 2000000), Video(kQVFrameP, 2, 2040000), Video(kQVFrameP, 3, 2000000),
                  Video(kQVFrameP, 4, 2040000), Video(kQVFrameP, 5, 2080000)});
  EXPECT_EQ(SttsOf(FindBox(ReadFile(path), "stts")), (std::vector<std::pair<uint32_t, uint32_t>>{{5, 3600}}));
}

TEST(Mp4RecordFile, AudioDurationsPrefixesAndEntries) {
  qvtest::TempDir dir;
  const std::string path = dir.file("a.mp4");
  // Both prefixed frames carry these same four bytes; only the data behind them differs, 80 bytes
  // against 92, and that decides whether the prefix is stripped.
  const uint8_t prefix[4] = {0, 1, 40, 0};
  Bytes prefixed84(prefix, prefix + 4), prefixed96(prefix, prefix + 4);
  const Bytes data80 = Pattern(80, 1), data92 = Pattern(92, 2);
  prefixed84.insert(prefixed84.end(), data80.begin(), data80.end());
  prefixed96.insert(prefixed96.end(), data92.begin(), data92.end());
  const std::vector<Bytes> frames = {
      Video(kQVFrameI, 1, 1000000),
      Frame(AudioHead(1, 1000000, 84, 84), prefixed84),  // a single pack with its head: 80-byte sample
      Frame(AudioHead(2, 1040000, 96, 96), prefixed96),  // head does not match the length: kept whole
      Frame(AudioHead(3, 1080000, 80, 80), data80),      // no head
  };
  WriteMp4(path, frames);
  const Bytes file = ReadFile(path);
  const Bytes audio = Track(file, 2);
  ASSERT_FALSE(audio.empty());
  const Bytes stsz = FindBox(audio, "stsz");
  // A common size of 0 says the samples differ, so a table with one size per sample follows the
  // count.
  EXPECT_EQ(BeU32(&stsz[12]), 0u);
  EXPECT_EQ(BeU32(&stsz[16]), 3u);
  EXPECT_EQ(BeU32(&stsz[20]), 80u);
  EXPECT_EQ(BeU32(&stsz[24]), 96u);
  EXPECT_EQ(BeU32(&stsz[28]), 80u);
  // Sound durations come from the frame times, not the sizes: 40 ms at 8,000 Hz is 320 ticks, for
  // the 96-byte sample too.
  EXPECT_EQ(SttsOf(FindBox(audio, "stts")), (std::vector<std::pair<uint32_t, uint32_t>>{{3, 320}}));
  const Bytes entry = FindBox(audio, "alaw");
  ASSERT_EQ(entry.size(), 36u);
  EXPECT_EQ(BeU32(&entry[32]), 8000u << 16);
  CQVMP4RecordFile reader;
  ASSERT_EQ(reader.Open(path.c_str(), true), 0);
  EXPECT_EQ(ReadAll(reader), frames);  // the head comes back in front of its pack
}

TEST(Mp4RecordFile, LeastSignificantBitFirstG726IsStoredAsPcm) {
  qvtest::TempDir dir;
  const std::string path = dir.file("a.mp4");
  const std::vector<Bytes> frames = {Video(kQVFrameI, 1, 1000000),
                                     Frame(AudioHead(1, 1000000, 80, 80, 4), Pattern(80, 3)),
                                     Frame(AudioHead(2, 1040000, 80, 80, 4), Pattern(80, 4))};
  WriteMp4(path, frames);
  const Bytes file = ReadFile(path);
  const Bytes audio = Track(file, 2);
  // The explicit length keeps the zero byte inside the string; without it the name would end after
  // "ms".
  const Bytes entry = FindBox(audio, std::string("ms\0\x01", 4).c_str());
  ASSERT_EQ(entry.size(), 36u);
  EXPECT_EQ(qvmp4::BeU16(&entry[26]), 16u);  // sample size
  const Bytes stsz = FindBox(audio, "stsz");
  // Type 4 has 2-bit code words, so 80 bytes hold 320 of them. Both samples come out equal in
  // size, so the common size field is filled instead of a table.
  EXPECT_EQ(BeU32(&stsz[12]), 640u);  // 320 samples of 2 bytes each
  CQVMP4RecordFile reader;
  ASSERT_EQ(reader.Open(path.c_str(), true), 0);
  const std::vector<Bytes> back = ReadAll(reader);
  ASSERT_EQ(back.size(), 3u);
  const QVFrameHead head = HeadOf(back[1]);
  // The reader describes what is stored, not what was written: encode type 4 comes back as 0, and
  // the frame is 640 bytes of PCM behind a 40-byte head.
  EXPECT_EQ(Val(head.EncodeType), 0);
  EXPECT_EQ(Val(head.FrameSize), 640u);
  EXPECT_EQ(Val(head.AudioHead.BitsPerSample), 16);
  EXPECT_EQ(back[1].size(), 680u);
}

TEST(Mp4RecordFile, DeviceG726KeepsItsCodeWordsUnderAG726Entry) {
  qvtest::TempDir dir;
  const std::string path = dir.file("a.mp4");
  const std::vector<Bytes> frames = {Video(kQVFrameI, 1, 1000000),
                                     Frame(AudioHead(1, 1000000, 120, 60, kQVAudioG726_24), Pattern(120, 3))};
  WriteMp4(path, frames);
  const Bytes audio = Track(ReadFile(path), 2);
  const Bytes entry = FindBox(audio, std::string("ms\0\x45", 4).c_str());
  ASSERT_EQ(entry.size(), 36u);
  // 24,000 bit/s at 8,000 samples per second makes 3 bits. The frames are not decoded on the way
  // in, so they must read back byte for byte.
  EXPECT_EQ(qvmp4::BeU16(&entry[26]), 3u);  // code word bits
  CQVMP4RecordFile reader;
  ASSERT_EQ(reader.Open(path.c_str(), true), 0);
  EXPECT_EQ(ReadAll(reader), frames);
}

TEST(Mp4RecordFile, SyncSamplesAndChunks) {
  // The clock stands still: on a slow machine the writer's half-second
  // limit of a run of sound would otherwise end a run (and a chunk) between
  // samples.
  struct StillClock {
    StillClock() { QvClockInstallManual(); }
    // The destructor brings the clock back even when an ASSERT returns early. Being declared
    // first, the object goes last, so the clock stands still until the test's other locals are
    // gone.
    ~StillClock() { QvClockRemoveManual(); }
  } still;
  qvtest::TempDir dir;
  const std::string path = dir.file("a.mp4");
  std::vector<Bytes> frames;
  for (uint32_t n = 0; n < 8; ++n) frames.push_back(Video(n ? kQVFrameP : kQVFrameI, n + 1, 1000000 + n * 40000, 300000));
  WriteMp4(path, frames);
  Bytes file = ReadFile(path);
  const Bytes stss = FindBox(file, "stss");
  // 16 bytes of header, version, flags and count, plus one 4-byte entry: the only sync sample is
  // number 1, as samples count from 1.
  ASSERT_EQ(stss.size(), 20u);
  EXPECT_EQ(BeU32(&stss[16]), 1u);
  // Each picture reaches the disk at once behind its own recovery block:
  // one sample per chunk.
  Bytes stsc = FindBox(file, "stsc");
  ASSERT_EQ(BeU32(&stsc[12]), 1u);
  EXPECT_EQ(BeU32(&stsc[16]), 1u);
  EXPECT_EQ(BeU32(&stsc[20]), 1u);
  EXPECT_EQ(BeU32(&FindBox(file, "stco")[12]), 8u);
  // Byte 4 of the head is the frame type. With every sample a sync sample the writer leaves stss
  // out, which in MP4 means just that.
  for (Bytes& f : frames) f[4] = kQVFrameI;
  WriteMp4(path, frames);
  EXPECT_TRUE(FindBox(ReadFile(path), "stss").empty());

  // Sound without pictures is gathered: 300 kB samples back to back make
  // chunks of at most 1,048,575 bytes, three per chunk, then two.
  {
    qvmp4::mp4_muxer muxer;
    ASSERT_EQ(muxer.open(path.c_str()), 0);
    for (uint32_t n = 0; n < 8; ++n) {
      const Bytes sound = Frame(AudioHead(n + 1, 1000000 + n * 40000, 300000, 0), Bytes(300000, 0x55));
      ASSERT_EQ(muxer.WriteFrame(sound.data(), uint32_t(sound.size())), 0);
    }
    ASSERT_EQ(muxer.close(), 0);
  }
  file = ReadFile(path);
  stsc = FindBox(file, "stsc");
  // Three samples take 900,000 bytes and a fourth would pass the limit, so 8 split into 3 + 3 + 2.
  // An entry covers chunks up to the next entry's first chunk: the first one stands for chunks 1
  // and 2, the second starts at chunk 3.
  ASSERT_EQ(BeU32(&stsc[12]), 2u);
  EXPECT_EQ(BeU32(&stsc[16]), 1u);
  EXPECT_EQ(BeU32(&stsc[20]), 3u);
  EXPECT_EQ(BeU32(&stsc[28]), 3u);
  EXPECT_EQ(BeU32(&stsc[32]), 2u);
  EXPECT_EQ(BeU32(&FindBox(file, "stco")[12]), 3u);
}

TEST(Mp4RecordFile, FirstFrameDecidesTrackOrderAndBrand) {
  qvtest::TempDir dir;
  const std::string path = dir.file("a.mp4");
  qvmp4::mp4_muxer muxer;
  ASSERT_EQ(muxer.open(path.c_str()), 0);
  const Bytes audio = Frame(AudioHead(1, 1000000, 160, 160), Pattern(160, 1));
  const Bytes video = Video(kQVFrameI, 1, 1000000, 100, kQVVideoH265);
  EXPECT_EQ(muxer.WriteFrame(audio.data(), uint32_t(audio.size())), 0);
  EXPECT_EQ(muxer.WriteFrame(video.data(), uint32_t(video.size())), 0);
  ASSERT_EQ(muxer.close(), 0);
  const Bytes file = ReadFile(path);
  const Bytes ftyp = FindBox(file, "ftyp");
  ASSERT_EQ(ftyp.size(), 32u);
  // Bytes 24 to 27 are the third compatible brand. It reads avc1 although the only picture is
  // H.265, because that picture came after the sound.
  EXPECT_EQ(std::string(ftyp.begin() + 24, ftyp.begin() + 28), "avc1");
  EXPECT_FALSE(FindBox(Track(file, 1), "alaw").empty());
  EXPECT_FALSE(FindBox(Track(file, 2), "hvc1").empty());
  // The tracks are numbered in order of arrival, sound 1 and video 2, which leaves 3 as the next
  // free ID.
  EXPECT_EQ(BeU32(&FindBox(file, "mvhd")[104]), 3u);  // next track ID
}

TEST(Mp4RecordFile, OpenAndCloseGivesAnEmptyFileAndReopenFinishesThePrevious) {
  qvtest::TempDir dir;
  CQVMP4RecordFile file;
  ASSERT_EQ(file.Open(dir.file("a.mp4").c_str(), false), 0);
  ASSERT_EQ(file.Close(), 0);
  // Without a frame nothing is written, not even ftyp.
  EXPECT_TRUE(ReadFile(dir.file("a.mp4")).empty());
  ASSERT_EQ(file.Open(dir.file("b.mp4").c_str(), false), 0);
  ASSERT_EQ(WriteAll(file, {Video(kQVFrameI, 1, 1000000), Video(kQVFrameP, 2, 1040000)}), 0);
  // No Close() comes before this: opening the next path has to finish b.mp4, or the reader below
  // could not open it.
  ASSERT_EQ(file.Open(dir.file("c.mp4").c_str(), false), 0);
  CQVMP4RecordFile reader;
  ASSERT_EQ(reader.Open(dir.file("b.mp4").c_str(), true), 0);
  EXPECT_EQ(ReadAll(reader).size(), 2u);
  EXPECT_EQ(CQVMP4RecordFile().Open(dir.file("missing/x.mp4").c_str(), false), -2);
}

TEST(Mp4RecordFile, ReadsBackInterleavedFramesWithTheirHeaders) {
  qvtest::TempDir dir;
  const std::string path = dir.file("a.mp4");
  std::vector<Bytes> frames;
  const char types[] = "IPPPI";
  for (uint32_t n = 0; n < 5; ++n) {
    frames.push_back(Video(uint8_t(types[n]), n + 1, 1000000 + n * 40000, 150 + n));
    // Each sound frame is 10 µs later than its picture, so the order in which frames must come
    // back is never a tie.
    frames.push_back(Frame(AudioHead(n + 1, 1000000 + n * 40000 + 10, 320, 160), Pattern(320, n)));
  }
  WriteMp4(path, frames);
  CQVMP4RecordFile reader;
  ASSERT_EQ(reader.Open(path.c_str(), true), 0);
  EXPECT_EQ(ReadAll(reader), frames);
  Bytes f;
  // The end is reported again on a second read, and a seek afterwards still works.
  EXPECT_EQ(NextFrame(reader, f), -1);
  EXPECT_EQ(NextFrame(reader, f), -1);
  ASSERT_EQ(reader.SeekByTime(1000000), 0);
  ASSERT_EQ(NextFrame(reader, f), 0);
  EXPECT_EQ(f, frames[0]);
}

TEST(Mp4RecordFile, ReferenceFramesTimeRangeAndSeeks) {
  qvtest::TempDir dir;
  const std::string path = dir.file("a.mp4");
  // I V P P V P P I P V P, 40 ms apart from 9,000,000 µs.
  const char types[] = "IVPPVPPIPVP";
  std::vector<Bytes> frames;
  uint32_t lastI = 0;
  for (uint32_t n = 0; n < 11; ++n) {
    const uint64_t t = 9000000 + n * 40000;
    if (types[n] == 'V')
      frames.push_back(Frame(VFrameHead(n + 1, uint16_t(n + 1 - lastI), t, 100), AnnexBPayload(100, 0x41, n)));
    else
      frames.push_back(Video(uint8_t(types[n]), n + 1, t, 100));
    if (types[n] == 'I') lastI = n + 1;
  }
  WriteMp4(path, frames);
  CQVMP4RecordFile reader;
  ASSERT_EQ(reader.Open(path.c_str(), true), 0);
  EXPECT_EQ(reader.GetKeyFrameCount(), 5);
  uint64_t start = 0, end = 0;
  ASSERT_EQ(reader.GetTimeRange(&start, &end), 0);
  // The range starts at the second frame; the first one, at 9,000,000, lies outside it.
  EXPECT_EQ(start, 9040000u);
  EXPECT_EQ(end, 9400000u);
  auto next = [&]() {
    Bytes f;
    EXPECT_EQ(NextFrame(reader, f), 0);
    return std::make_pair(HeadOf(f).Time, QVIsDecodeOnly(HeadOf(f)));
  };
  ASSERT_EQ(reader.SeekByTime(9000000), 0);
  EXPECT_EQ(next(), std::make_pair(uint64_t(9000000), true));
  EXPECT_EQ(next(), std::make_pair(uint64_t(9040000), false));
  ASSERT_EQ(reader.SeekByTime(9050000), 0);
  EXPECT_EQ(next(), std::make_pair(uint64_t(9000000), true));
  EXPECT_EQ(next(), std::make_pair(uint64_t(9160000), false));
  EXPECT_EQ(next(), std::make_pair(uint64_t(9200000), false));
  EXPECT_EQ(reader.SeekByTime(9500000), -1);
  EXPECT_EQ(next(), std::make_pair(uint64_t(9240000), false));  // position unchanged
  ASSERT_EQ(reader.SeekByKeyFrameIndex(3), 0);
  EXPECT_EQ(next(), std::make_pair(uint64_t(9280000), false));
  ASSERT_EQ(reader.SeekByKeyFrameIndex(4), 0);  // the last key frame
  EXPECT_EQ(next(), std::make_pair(uint64_t(9280000), true));
  EXPECT_EQ(next(), std::make_pair(uint64_t(9360000), false));
  EXPECT_EQ(reader.SeekByKeyFrameIndex(5), -1);
}

TEST(Mp4RecordFile, ReaderRefusesFilesItDidNotWrite) {
  qvtest::TempDir dir;
  const std::string path = dir.file("a.mp4");
  WriteMp4(path, {Video(kQVFrameI, 1, 1000000), Video(kQVFrameP, 2, 1040000)});
  const Bytes good = ReadFile(path);
  // One object takes all the attempts, so a failed Open must leave it able to open again.
  CQVMP4RecordFile reader;
  Bytes bad = good;
  std::memcpy(&bad[40], "IMKH", 4);
  ASSERT_TRUE(WriteFile(path, bad));
  EXPECT_EQ(reader.Open(path.c_str(), true), -5);
  ASSERT_TRUE(WriteFile(path, Bytes(good.begin(), good.begin() + 63)));
  EXPECT_EQ(reader.Open(path.c_str(), true), -6);
  bad = good;
  std::fill(bad.end() - 64, bad.end(), 0);
  ASSERT_TRUE(WriteFile(path, bad));
  EXPECT_EQ(reader.Open(path.c_str(), true), -6);
  // What a writer that never closed leaves: samples and an mdat size of 0.
  const size_t start = FindBox(good, "ftyp").size();
  // Cutting moov's size off the end works because moov is the last box in the file.
  bad = Bytes(good.begin(), good.end() - static_cast<ptrdiff_t>(FindBox(good, "moov").size()));
  ASSERT_TRUE(WriteFile(path, bad));
  EXPECT_EQ(reader.Open(path.c_str(), true), -6);
  bad = good;
  // Here moov stays in place and only mdat's size becomes 0, which in MP4 means that the box runs
  // to the end of the file. The result is -1, not the -6 of a missing moov.
  std::memset(&bad[start + 8], 0, 4);
  ASSERT_TRUE(WriteFile(path, bad));
  EXPECT_EQ(reader.Open(path.c_str(), true), -1);
  EXPECT_EQ(reader.Open(dir.file("missing.mp4").c_str(), true), -2);
}

TEST(Mp4RecordFile, SixtyFourBitMediaSizeReadsTheSame) {
  qvtest::TempDir dir;
  const std::string path = dir.file("a.mp4");
  const std::vector<Bytes> frames = {Video(kQVFrameI, 1, 1000000), Video(kQVFrameP, 2, 1040000)};
  WriteMp4(path, frames);
  Bytes file = ReadFile(path);
  const size_t start = FindBox(file, "ftyp").size();
  ASSERT_EQ(std::string(file.begin() + start + 4, file.begin() + start + 8), "free");
  const uint32_t mdatSize = BeU32(&file[start + 8]);
  const uint8_t wide[16] = {0, 0, 0, 1, 'm', 'd', 'a', 't', 0, 0, 0, 0, 0, 0, 0, 0};
  // The 8-byte free box and mdat's 8-byte header together make room for one 16-byte header, where
  // a size of 1 announces a 64-bit size. No sample moves, so the chunk offsets stay right.
  std::memcpy(&file[start], wide, 16);
  // The box now starts 8 bytes earlier and ends at the same place, hence the added 8.
  qvmp4::PutBeU64(&file[start + 8], uint64_t(mdatSize) + 8);
  ASSERT_TRUE(WriteFile(path, file));
  CQVMP4RecordFile reader;
  ASSERT_EQ(reader.Open(path.c_str(), true), 0);
  EXPECT_EQ(ReadAll(reader), frames);
}

TEST(Mp4RecordFile, KeyFrameLargerThanTheBufferIsRead) {
  qvtest::TempDir dir;
  const std::string path = dir.file("a.mp4");
  const std::vector<Bytes> frames = {Video(kQVFrameI, 1, 1000000, 3u << 20), Video(kQVFrameP, 2, 1040000)};
  WriteMp4(path, frames);
  CQVMP4RecordFile reader;
  ASSERT_EQ(reader.Open(path.c_str(), true), 0);
  Bytes buffer(kRecordDefaultFrameCapacity);
  uint32_t size = static_cast<uint32_t>(buffer.size());
  ASSERT_EQ(reader.ReadFrame(buffer.data(), &size), kRecordBufferTooSmall);
  // The refused read reports the size it needs, 3,145,728 bytes of payload plus the 40-byte head,
  // and does not use the frame up: ReadAll still gets it first.
  EXPECT_EQ(size, (3u << 20) + 40);
  EXPECT_EQ(ReadAll(reader), frames);
}
