// Our AVI and MP4 files as ffmpeg reads them: frame counts, key flags,
// packet MD5s, decoded pictures and sound, and the decoder configuration
// records ffmpeg writes for the same streams. Each test writes all its files
// first and reads them in one ffmpeg run (a run costs more to start than to
// read these files).
#include <gtest/gtest.h>

#include <cstring>

#include "RecordTestUtil.h"
#include "fixtures/FfmpegBatch.h"
#include "fixtures/FrameListing.h"
#include "support/TempDir.h"
#include "sdk/base/FrameHeadUtil.h"
#include "sdk/play/record/RecordFileFactory.h"
#include "sdk/play/record/mp4/HevcConfigRecord.h"
#include "sdk/play/record/mp4/NalFraming.h"

using namespace rectest;
using qvtest::FfmpegBatch;
using qvtest::FrameListing;
using qvtest::readFrameListing;

namespace {

void WriteRecord(const std::string& path, const std::vector<Bytes>& frames) {
  auto file = CreateRecordFileForName(path.c_str());
  ASSERT_EQ(file->Open(path.c_str(), false), 0);
  ASSERT_EQ(WriteAll(*file, frames), 0);
  ASSERT_EQ(file->Close(), 0);
}

// "K" or "_" per packet.
std::string KeyFlags(const FrameListing& listing) {
  std::string flags;
  for (const qvtest::ListedPacket& p : listing.packets) flags += p.key ? "K" : "_";
  return flags;
}

std::vector<std::string> Sizes(const FrameListing& listing) {
  std::vector<std::string> sizes;
  for (const qvtest::ListedPacket& p : listing.packets) sizes.push_back(std::to_string(p.size));
  return sizes;
}

const std::vector<std::string> kPacketMd5 = {"-c", "copy", "-f", "framemd5"};
// framecrc: packet sizes and, unlike framemd5, the packets' key flags.
const std::vector<std::string> kPacketCrc = {"-c", "copy", "-f", "framecrc"};
const std::vector<std::string> kPictureMd5 = {"-f", "framemd5"};
const std::vector<std::string> kOneThread = {"-threads", "1"};

struct VideoCase {
  std::string video;
  std::string audio;
  bool h265;
};

// One case's files, and the listings that the ffmpeg run writes of them.
struct VideoCaseFiles {
  const VideoCase* c;
  std::vector<Bytes> video;
  std::string keyFlags;  // of the video frames
  std::string ref;       // the frames' payloads back to back
  std::string avi, mp4;
  std::string theirs;  // ffmpeg's own MP4 of the fixture's elementary stream
  std::string refPackets, refPictures, aviPackets, aviFlags, mp4Packets, mp4Flags, mp4Pictures, theirsPackets;
};

}  // namespace

TEST(RecordProbe, VideoTracksAsFfmpegReadsThem) {
  qvtest::TempDir dir;
  const std::vector<VideoCase> cases = {{"h264_cif", "g711a", false},   {"h264_720p", "g726_32", false},
                                        {"h264_1080p", "", false},      {"h265_cif", "g711u", true},
                                        {"h265_1080p", "g726_16", true}, {"h264_size_change", "", false}};
  std::vector<VideoCaseFiles> files;
  FfmpegBatch remux;
  for (const VideoCase& c : cases) {
    SCOPED_TRACE(c.video);
    VideoCaseFiles f;
    f.c = &c;
    const std::string n = std::to_string(files.size());
    f.video = FixtureFrames(c.video);
    ASSERT_FALSE(f.video.empty());
    // The reference stream: the frames' payloads back to back.
    Bytes stream;
    for (const Bytes& v : f.video) {
      stream.insert(stream.end(), v.begin() + 40, v.end());
      f.keyFlags += HeadOf(v).FrameType == kQVFrameI ? "K" : "_";
    }
    f.ref = dir.file("ref" + n + (c.h265 ? ".h265" : ".h264"));
    ASSERT_TRUE(WriteFile(f.ref, stream));
    const std::vector<Bytes> frames =
        Interleave(f.video, c.audio.empty() ? std::vector<Bytes>{} : FixtureFrames(c.audio));
    f.avi = dir.file("ours" + n + ".avi");
    f.mp4 = dir.file("ours" + n + ".mp4");
    WriteRecord(f.avi, frames);
    WriteRecord(f.mp4, frames);
    f.theirs = dir.file("theirs" + n + ".mp4");
    const int in = remux.addInput(qvtest::fixturePath(c.video + (c.h265 ? ".h265" : ".h264")));
    remux.addOutput(std::to_string(in) + ":v",
                    c.h265 ? std::vector<std::string>{"-c", "copy", "-tag:v", "hvc1"} : std::vector<std::string>{"-c", "copy"},
                    f.theirs);
    files.push_back(f);
  }
  // ffmpeg's own MP4s first, then one run lists every file.
  ASSERT_TRUE(remux.run());
  FfmpegBatch listings;
  for (VideoCaseFiles& f : files) {
    const std::string stem = f.avi.substr(0, f.avi.size() - 4);  // ".../ours<n>"
    std::vector<std::string> refOptions = kOneThread;
    refOptions.insert(refOptions.end(), {"-f", f.c->h265 ? "hevc" : "h264"});
    const std::string ref = std::to_string(listings.addInput(f.ref, refOptions)) + ":v";
    const std::string avi = std::to_string(listings.addInput(f.avi, kOneThread)) + ":v:0";
    const std::string mp4 = std::to_string(listings.addInput(f.mp4, kOneThread)) + ":v:0";
    f.refPackets = stem + ".ref.packets";
    f.aviPackets = stem + ".avi.packets";
    f.aviFlags = stem + ".avi.flags";
    f.mp4Packets = stem + ".mp4.packets";
    f.mp4Flags = stem + ".mp4.flags";
    listings.addOutput(ref, kPacketMd5, f.refPackets);
    listings.addOutput(avi, kPacketMd5, f.aviPackets);
    listings.addOutput(avi, kPacketCrc, f.aviFlags);
    listings.addOutput(mp4, kPacketMd5, f.mp4Packets);
    listings.addOutput(mp4, kPacketCrc, f.mp4Flags);
    if (f.c->h265) {
      f.refPictures = stem + ".ref.pictures";
      f.mp4Pictures = stem + ".mp4.pictures";
      listings.addOutput(ref, kPictureMd5, f.refPictures);
      listings.addOutput(mp4, kPictureMd5, f.mp4Pictures);
    } else {
      f.theirsPackets = stem + ".theirs.packets";
      listings.addOutput(std::to_string(listings.addInput(f.theirs)) + ":v", kPacketMd5, f.theirsPackets);
    }
  }
  ASSERT_TRUE(listings.run());

  for (const VideoCaseFiles& f : files) {
    SCOPED_TRACE(f.c->video);
    const std::string codec = f.c->h265 ? "hevc" : "h264";
    for (const std::string& flagsPath : {f.aviFlags, f.mp4Flags}) {
      SCOPED_TRACE(flagsPath);
      const FrameListing listing = readFrameListing(flagsPath);
      EXPECT_EQ(listing.headerValue("codec_id"), codec);
      EXPECT_EQ(listing.packets.size(), f.video.size());
      EXPECT_EQ(KeyFlags(listing), f.keyFlags);
    }
    // AVI: packets as in the elementary stream.
    EXPECT_EQ(readFrameListing(f.aviPackets).sizeAndHash(), readFrameListing(f.refPackets).sizeAndHash());
    EXPECT_EQ(readFrameListing(f.aviPackets).packets.size(), f.video.size());
    const Bytes ours = ReadFile(f.mp4);
    const Bytes theirs = ReadFile(f.theirs);
    if (!f.c->h265) {
      // MP4: samples and avcC as ffmpeg writes them into MP4 for the
      // encoder's own stream (its extradata from our re-framed copy would
      // keep the first zero of the next start code in the PPS).
      EXPECT_EQ(readFrameListing(f.mp4Packets).sizeAndHash(), readFrameListing(f.theirsPackets).sizeAndHash());
      EXPECT_EQ(FindBox(ours, "avcC"), FindBox(theirs, "avcC"));
      EXPECT_FALSE(FindBox(ours, "avcC").empty());
    } else {
      // ffmpeg's HEVC parser leaves the first zero of the next start code
      // in each of its samples; ours hold exactly the frames: the decoded
      // pictures must match and the sample sizes equal the payloads.
      const FrameListing refPictures = readFrameListing(f.refPictures);
      EXPECT_EQ(refPictures.packets.size(), f.video.size());
      EXPECT_EQ(readFrameListing(f.mp4Pictures).sizeAndHash(), refPictures.sizeAndHash());
      std::vector<std::string> sizes;
      for (const Bytes& v : f.video) sizes.push_back(std::to_string(HeadOf(v).FrameSize));
      EXPECT_EQ(Sizes(readFrameListing(f.mp4Packets)), sizes);
      EXPECT_EQ(FindBox(ours, "hvcC"), FindBox(theirs, "hvcC"));
      EXPECT_FALSE(FindBox(ours, "hvcC").empty());
    }
  }
}

TEST(RecordProbe, AudioTracksDecodeLikeTheSourceCodecStream) {
  qvtest::TempDir dir;
  struct AudioCase {
    std::string fixture;
    std::vector<std::string> rawInput;  // ffmpeg options for the raw codec stream
  };
  const std::vector<AudioCase> cases = {
      {"g711a", {"-f", "alaw", "-ar", "8000", "-ac", "1"}},
      {"g711u", {"-f", "mulaw", "-ar", "8000", "-ac", "1"}},
      {"g711a_prefixed", {"-f", "alaw", "-ar", "8000", "-ac", "1"}},
      {"g726_16", {"-f", "g726", "-code_size", "2", "-sample_rate", "8000"}},
      {"g726_24", {"-f", "g726", "-code_size", "3", "-sample_rate", "8000"}},
      {"g726_32", {"-f", "g726", "-code_size", "4", "-sample_rate", "8000"}},
      {"g726_40", {"-f", "g726", "-code_size", "5", "-sample_rate", "8000"}},
  };
  const std::vector<std::string> kPcm = {"-f", "s16le"};
  const std::vector<Bytes> video = FixtureFrames("h264_cif");
  ASSERT_FALSE(video.empty());
  // Every record and raw stream written, then decoded in one ffmpeg run:
  // pcm[3 * case] from the raw codec stream, then from the AVI and the MP4.
  FfmpegBatch decode;
  std::vector<std::string> pcm;
  for (const AudioCase& c : cases) {
    SCOPED_TRACE(c.fixture);
    const std::vector<Bytes> audio = FixtureFrames(c.fixture);
    ASSERT_FALSE(audio.empty());
    // The codec bytes without pack heads.
    Bytes raw;
    for (const Bytes& f : audio) {
      const QVFrameHead head = HeadOf(f);
      QVAudioPacketReader packets(head, f.data() + 40, head.FrameSize);
      QVAudioPacket packet;
      while (packets.Next(&packet)) raw.insert(raw.end(), packet.data, packet.data + packet.size);
    }
    const std::string rawPath = dir.file(c.fixture + ".raw");
    ASSERT_TRUE(WriteFile(rawPath, raw));
    pcm.push_back(rawPath + ".pcm");
    decode.addOutput(std::to_string(decode.addInput(rawPath, c.rawInput)) + ":a", kPcm, pcm.back());
    for (const char* ext : {"avi", "mp4"}) {
      const std::string ours = dir.file(c.fixture + "." + ext);
      WriteRecord(ours, Interleave(video, audio));
      pcm.push_back(ours + ".pcm");
      decode.addOutput(std::to_string(decode.addInput(ours)) + ":a", kPcm, pcm.back());
    }
  }
  ASSERT_TRUE(decode.run());
  for (size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(cases[i].fixture);
    const Bytes expected = ReadFile(pcm[3 * i]);
    ASSERT_EQ(expected.size(), 64000u);  // four seconds at 8 kHz
    for (size_t k = 1; k <= 2; ++k) {
      SCOPED_TRACE(k == 1 ? "avi" : "mp4");
      const Bytes decoded = ReadFile(pcm[3 * i + k]);
      EXPECT_EQ(decoded.size(), expected.size());
      EXPECT_TRUE(decoded == expected);
    }
  }
}

TEST(RecordProbe, HevcRecordListsArraysInTheOrderTheirTypesAppear) {
  const std::vector<Bytes> frames = FixtureFrames("h265_cif");
  ASSERT_FALSE(frames.empty());
  const Bytes& key = frames[0];
  // Regroup the key frame's units: PPS, VPS, SPS, then the rest.
  std::vector<Bytes> units[4];
  qvmp4::for_each_nal_unit(key.data() + 40, key.size() - 40, false, [&](const uint8_t* unit, size_t size) {
    const int type = (unit[0] >> 1) & 0x3F;
    const int slot = type == 34 ? 0 : type == 32 ? 1 : type == 33 ? 2 : 3;
    Bytes u = {0, 0, 0, 1};
    u.insert(u.end(), unit, unit + size);
    units[slot].push_back(u);
  });
  Bytes reordered;
  for (const auto& slot : units)
    for (const Bytes& u : slot) reordered.insert(reordered.end(), u.begin(), u.end());
  const Bytes record = qvmp4::qv_extra_data_h265(reordered, false);
  ASSERT_GT(record.size(), 23u);
  ASSERT_EQ(record[22], 3);  // three arrays
  std::vector<int> order;
  size_t at = 23;
  for (int a = 0; a < 3; ++a) {
    order.push_back(record[at] & 0x3F);
    EXPECT_EQ(record[at] & 0x80, 0x80);  // complete
    const int count = (record[at + 1] << 8) | record[at + 2];
    at += 3;
    for (int n = 0; n < count; ++n) at += 2 + ((record[at] << 8) | record[at + 1]);
  }
  EXPECT_EQ(order, (std::vector<int>{34, 32, 33}));
  EXPECT_EQ(at, record.size());
}
