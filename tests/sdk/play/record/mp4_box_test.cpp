// MP4 pieces: the buffered file, box layouts and versions, chunk offsets,
// NAL unit framing and the AVC configuration record.
#include <gtest/gtest.h>

#include <cstring>

#include "RecordTestUtil.h"
#include "support/TempDir.h"
#include "sdk/play/record/mp4/AtomBoxes.h"
#include "sdk/play/record/mp4/AvcConfigRecord.h"
#include "sdk/play/record/mp4/BeBytes.h"
#include "sdk/play/record/mp4/NalFraming.h"
#include "sdk/play/record/mp4/SampleClock.h"

using namespace rectest;

// Checks the MP4 building blocks one at a time against literal sizes and bytes. Boxes get an
// mp4file and an atom_trak, are filled by write() and measured by update_size(), which must follow
// it; where the stored bytes matter, they go through a real file. The remaining tests feed short
// byte strings to the NAL framing and configuration record functions, and a run of times to
// SampleClock.
TEST(Mp4File, BufferingFollowsTheBlockSizes) {
  using namespace qvmp4;
  qvtest::TempDir dir;
  const std::string path = dir.file("f");
  mp4file file;
  ASSERT_EQ(file.open(path.c_str(), false), 0);
  const Bytes big = Pattern(600000, 1);
  EXPECT_EQ(file.write(big.data(), big.size()), 600000);
  EXPECT_EQ(ReadFile(path).size(), 600000u);  // straight to the file
  const Bytes small = Pattern(524000, 2);
  EXPECT_EQ(file.write(small.data(), small.size()), 524000);
  EXPECT_EQ(ReadFile(path).size(), 600000u);  // buffered
  // The position counts bytes still in the buffer: 600,000 on disk plus 524,000 waiting.
  EXPECT_EQ(file.ftell(), 1124000);
  // 524,000 + 1,000 = 525,000 is too much, so the capacity lies from 524,000 to 524,999 bytes.
  // Only the old content goes out; the new 1,000 bytes wait until the seek.
  EXPECT_EQ(file.write(small.data(), 1000), 1000);  // does not fit: the buffer goes out first
  EXPECT_EQ(ReadFile(path).size(), 1124000u);
  EXPECT_EQ(file.fseek(10, SEEK_SET), 0);  // writes the buffer out before moving
  EXPECT_EQ(ReadFile(path).size(), 1125000u);
  EXPECT_EQ(file.close(), 0);
  ASSERT_TRUE(WriteFile(path, Bytes(1000, 7)));
  mp4file reader;
  ASSERT_EQ(reader.open(path.c_str(), true), 0);
  EXPECT_EQ(reader.size(), 1000);
  EXPECT_EQ(reader.ftell(), 0);
  uint8_t b[2000];
  // Unlike write, read does not return a byte count: 1 means the whole request was filled, 0 that
  // it was not.
  EXPECT_EQ(reader.read(b, 1000), 1);
  EXPECT_EQ(reader.read(b, 1), 0);
  EXPECT_EQ(mp4file().open(dir.file("no/such").c_str(), true), -2);
  EXPECT_EQ(mp4file().open(nullptr, true), -1);
  mp4file closed;
  EXPECT_EQ(closed.write(b, 1), -2);
  EXPECT_EQ(closed.ftell(), -2);
}

TEST(Mp4Boxes, HeaderVersionsFollowTheDurations) {
  using namespace qvmp4;
  mp4file file;
  atom_trak track(&file);
  track.kind = QV_TRAK_VIDEO;
  track.timescale = 1000;
  track.samples.push_back({0, 0, 1, 0, 0, 1, 1});
  struct Case {
    int64_t duration;
    size_t tkhd;
    size_t mdhd;
  };
  // One step in duration moves both boxes to version 1, where three fields grow from 32 to 64
  // bits: 92 + 12 = 104 and 32 + 12 = 44. The timescale of 1000 makes the track's duration in
  // milliseconds the same number, so both switch together.
  for (const Case& c : {Case{2147483646, 92, 32}, Case{2147483647, 104, 44}}) {
    track.duration = c.duration;
    atom_tkhd tkhd(&file, &track);
    atom_mdhd mdhd(&file, &track);
    tkhd.write();
    mdhd.write();
    EXPECT_EQ(tkhd.update_size(), c.tkhd) << c.duration;
    EXPECT_EQ(mdhd.update_size(), c.mdhd) << c.duration;
  }
  atom_mvhd mvhd(&file);
  mvhd.duration_ms = 4294967294;
  mvhd.write();
  EXPECT_EQ(mvhd.update_size(), 108u);
  // mvhd holds out up to 4,294,967,294, twice as far as the track boxes. Writing the same object
  // again replaces its content, so the size is 120 and not a sum.
  mvhd.duration_ms = 4294967295;
  mvhd.write();
  EXPECT_EQ(mvhd.update_size(), 120u);
  EXPECT_EQ(av_rescale_rnd(1, 1000, 90000, AV_ROUND_UP), 1);
  // The product with 1000 does not fit in 64 bits, so the intermediate value must be wider than
  // the result.
  EXPECT_EQ(av_rescale_rnd(INT64_MAX / 2, 1000, 1000, AV_ROUND_UP), INT64_MAX / 2);
  // Three 5-bit letters, each less 0x60: 21 << 10 | 14 << 5 | 4 = 0x55C4. Capitals fall outside
  // that range.
  EXPECT_EQ(ff_mov_iso639_to_lang("und"), 0x55C4);
  EXPECT_EQ(ff_mov_iso639_to_lang("UND"), -1);
}

TEST(Mp4Boxes, AudioEntrySampleRateAndChunkOffsetWidth) {
  using namespace qvmp4;
  qvtest::TempDir dir;
  mp4file file;
  atom_trak track(&file);
  track.kind = QV_TRAK_AUDIO;
  track.codec_kind = kMp4AudioAlaw;
  track.channels = 1;
  track.bits_per_sample = 16;
  for (uint32_t rate : {8000u, 96000u}) {
    track.timescale = rate;
    mp4file out;
    ASSERT_EQ(out.open(dir.file("entry").c_str(), false), 0);
    atom_audio entry(&out, &track);
    entry.write();
    ASSERT_EQ(entry.update_size(), 36u);
    ASSERT_EQ(entry.write_to_file(), 0);
    out.close();
    const Bytes bytes = ReadFile(dir.file("entry"));
    ASSERT_EQ(bytes.size(), 36u);
    // The rate is 16.16 fixed point, leaving 16 bits for whole hertz. 96,000 exceeds 65,535 and is
    // stored as 0.
    EXPECT_EQ(BeU32(&bytes[32]), rate == 8000 ? 8000u << 16 : 0u) << rate;
  }
  // Chunk offsets: 64-bit once the last sample starts at 2^32.
  track.samples = {{100, 1, 10, 1, 1, 1, 2}, {int64_t(1) << 32, 1, 10, 1, 2, 1, 2}};
  atom_stco stco(&file, &track);
  stco.write();
  EXPECT_TRUE(stco.is_type("co64"));
  EXPECT_EQ(stco.update_size(), 16u + 16u);
  // Without the far sample the next write() goes back to 32-bit offsets, so the box type is chosen
  // anew each time. One far offset widens all entries: 2 * 8 bytes before, 1 * 4 now.
  track.samples.pop_back();
  stco.write();
  EXPECT_TRUE(stco.is_type("stco"));
  EXPECT_EQ(stco.update_size(), 16u + 4u);

  // And read back from a file: a co64 box inside stbl.
  BeWriter w;
  w.U32(8 + 8 + 16);
  w.FourCC("co64");
  w.U32(0);
  w.U32(2);
  w.U64(7);
  w.U64(uint64_t(1) << 33);
  ASSERT_TRUE(WriteFile(dir.file("co64"), w.Data()));
  mp4file in;
  ASSERT_EQ(in.open(dir.file("co64").c_str(), true), 0);
  // A bare atom_basic is the parent, so the box is parsed from offset 0 with no moov or trak
  // around it.
  atom_basic root(&in);
  ASSERT_EQ(read_atom_tag(&root, &in, in.size(), nullptr), 0);
  auto* box = static_cast<atom_stco*>(root.find_child_atom("co64"));
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->entries, (std::vector<uint64_t>{7, uint64_t(1) << 33}));
}

TEST(Mp4Boxes, AudioEntryBytes) {
  using namespace qvmp4;
  mp4file file;
  atom_trak track(&file);
  track.kind = QV_TRAK_AUDIO;
  track.channels = 1;
  track.bits_per_sample = 16;
  track.timescale = 96000;
  for (uint32_t kind : {0u, 1u, 2u, 3u, 0x45u, 9u}) {
    track.codec_kind = kind;
    atom_audio entry(&file, &track);
    entry.write();
    entry.update_size();
    // Types of the form "ms" plus two bytes contain a zero, so they need memcmp over four bytes; a
    // string compare would stop early. The unknown kind 9 gives four zero bytes.
    const char* expected[] = {"ms\x00\x01", "alaw", "ulaw", "ms\x00\x61", "ms\x00\x45", "\0\0\0\0"};
    const int index = kind == 0x45 ? 4 : (kind == 9 ? 5 : int(kind));
    EXPECT_EQ(std::memcmp(entry.type(), expected[index], 4), 0) << kind;
  }
}

TEST(NalFraming, StartCodesAndLengthPrefixes) {
  using namespace qvmp4;
  qvtest::TempDir dir;
  struct Case {
    Bytes annexB;
    Bytes mp4;
  };
  // In the last case the two 9s before the first start code are dropped. Of the four zeros after
  // 0x67, the last three belong to the next start code and the first stays in the unit, whose
  // length is therefore 2.
  const std::vector<Case> cases = {
      {{0, 0, 0, 1, 0x41, 0x9A}, {0, 0, 0, 2, 0x41, 0x9A}},
      {{0, 0, 1, 0x41, 0x9A}, {}},  // three-byte start codes are not split
      {{9, 9, 0, 0, 0, 1, 0x67, 0, 0, 0, 0, 1, 0x68}, {0, 0, 0, 2, 0x67, 0, 0, 0, 0, 1, 0x68}},
  };
  for (const Case& c : cases) {
    mp4file out;
    ASSERT_EQ(out.open(dir.file("n").c_str(), false), 0);
    EXPECT_EQ(ff_avc_parse_nal_units(c.annexB.data(), c.annexB.size(), &out), int64_t(c.mp4.size()));
    out.close();
    EXPECT_EQ(ReadFile(dir.file("n")), c.mp4);
  }
  Bytes sample = {0, 0, 0, 2, 0x41, 0x9A, 0, 0, 0, 1, 0x68};
  // The conversion works in place because a length and a start code both take four bytes; 4 + 2 +
  // 4 + 1 = 11 bytes stay.
  EXPECT_EQ(avc_lengths_to_start_codes(sample.data(), sample.size()), 11u);
  EXPECT_EQ(sample, (Bytes{0, 0, 0, 1, 0x41, 0x9A, 0, 0, 0, 1, 0x68}));
  Bytes broken = {0, 0, 0, 2, 0x41, 0x9A, 0, 0, 0, 9, 0x68};  // length past the sample
  // The second length claims 9 bytes where 1 is left, so the result ends after the first unit: 4 +
  // 2 = 6.
  EXPECT_EQ(avc_lengths_to_start_codes(broken.data(), broken.size()), 6u);
  const Bytes partial = {0, 0, 0, 0, 0, 1};
  EXPECT_EQ(find_start_code(partial.data(), partial.data() + partial.size()), partial.data() + 2);
}

TEST(AvcConfigRecord, BuiltFromTheLastParameterSets) {
  using namespace qvmp4;
  const Bytes frame = {0, 0, 0, 1, 0x67, 0x42, 0x00, 0x1F, 0xAA, 0xBB, 0, 0, 0, 1, 0x68,
                       0xCE, 0x38, 0x80, 0, 0, 0, 1, 0x65, 0x88, 0x84};
  // After the version come the SPS's three bytes following 0x67, then one SPS of 6 bytes and one
  // PPS of 4, each behind a 16-bit length.
  EXPECT_EQ(qv_extra_data_h264(frame, false),
            (Bytes{0x01, 0x42, 0x00, 0x1F, 0xFF, 0xE1, 0x00, 0x06, 0x67, 0x42, 0x00, 0x1F, 0xAA, 0xBB, 0x01, 0x00,
                   0x04, 0x68, 0xCE, 0x38, 0x80}));
  // The array ends in a start code, so the frame is appended from its fifth byte. The second SPS
  // must win for the records to be equal.
  Bytes twoSps = {0, 0, 0, 1, 0x67, 0x42, 0x00, 0x0A, 0x11, 0, 0, 0, 1};
  twoSps.insert(twoSps.end(), frame.begin() + 4, frame.end());
  EXPECT_EQ(qv_extra_data_h264(twoSps, false), qv_extra_data_h264(frame, false));
  const Bytes noPps = {0, 0, 0, 1, 0x67, 0x42, 0x00, 0x1F, 0xAA, 0, 0, 0, 1, 0x65, 0x88};
  EXPECT_TRUE(qv_extra_data_h264(noPps, false).empty());
  // Dropping the first zero leaves a three-byte start code, so the SPS is not found and no record
  // is built.
  EXPECT_TRUE(qv_extra_data_h264(Bytes(frame.begin() + 1, frame.end()), false).empty());
  // A copy cut inside the PPS does not use it.
  EXPECT_TRUE(qv_extra_data_h264(Bytes(frame.begin(), frame.begin() + 16), true).empty());
}

TEST(SampleClock, RoundsFromTheBaseSoRemaindersDoNotAddUp) {
  using namespace qvmp4;
  SampleClock clock;
  EXPECT_EQ(clock.Advance(1000000, 90000, 3600), -1);
  int64_t total = 0;
  // One gap is 2,999.97 ticks. Rounding each alone would give 300 * 3,000 = 900,000, 9 ticks too
  // many.
  for (int n = 1; n <= 300; ++n) total += clock.Advance(1000000 + n * 33333ull, 90000, 3600);
  EXPECT_EQ(total, 899991);  // round(300 * 33,333 µs * 0.09)
  EXPECT_EQ(clock.LastDuration(3600), 3000);
  EXPECT_EQ(clock.Advance(1000000, 90000, 3600), 3000);  // back in time: previous duration
  // Time is measured from the point it went back to: 40,000 µs * 0.09 = 3,600. Against the latest
  // time before that, this one would still lie in the past.
  EXPECT_EQ(clock.Advance(1040000, 90000, 3600), 3600);
}
