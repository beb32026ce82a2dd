// Our AVI and MP4 files as ffprobe and ffmpeg see them: frame counts, key
// flags, packet MD5s, decoded pictures and sound, and the decoder
// configuration records ffmpeg writes for the same streams.
#include <gtest/gtest.h>

#include <cstring>
#include <sstream>

#include "RecordTestUtil.h"
#include "fixtures/TempDir.h"
#include "sdk/base/FrameHeadUtil.h"
#include "sdk/play/record/RecordFileFactory.h"
#include "sdk/play/record/mp4/HevcConfigRecord.h"
#include "sdk/play/record/mp4/NalFraming.h"

using namespace rectest;

namespace {

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);)
    if (!line.empty() && line[0] != '#') out.push_back(line);
  return out;
}

// "size, md5" of each packet (or decoded frame) in a framemd5 listing.
std::vector<std::string> Md5Column(const std::string& listing) {
  std::vector<std::string> out;
  for (const std::string& line : Lines(listing)) {
    size_t cut = line.size();
    for (int commas = 0; commas < 2 && cut > 0;) {
      --cut;
      if (line[cut] == ',') ++commas;
    }
    out.push_back(line.substr(cut + 1));
  }
  return out;
}

std::string FrameMd5(const std::vector<std::string>& input, const std::vector<std::string>& options) {
  std::vector<std::string> argv = {"ffmpeg", "-v", "error", "-nostdin"};
  argv.insert(argv.end(), input.begin(), input.end());
  argv.insert(argv.end(), options.begin(), options.end());
  argv.insert(argv.end(), {"-f", "framemd5", "-"});
  bool ok = false;
  const std::string out = rectest::Run(argv, &ok);
  EXPECT_TRUE(ok) << argv[5];
  return out;
}

void WriteRecord(const std::string& path, const std::vector<Bytes>& frames) {
  auto file = CreateRecordFileForName(path.c_str());
  ASSERT_EQ(file->Open(path.c_str(), false), 0);
  ASSERT_EQ(WriteAll(*file, frames), 0);
  ASSERT_EQ(file->Close(), 0);
}

struct VideoCase {
  std::string video;
  std::string audio;
  bool h265;
};

}  // namespace

TEST(RecordProbe, VideoTracksAsFfmpegReadsThem) {
  qvtest::TempDir dir;
  const std::vector<VideoCase> cases = {{"h264_cif", "g711a", false},   {"h264_720p", "g726_32", false},
                                        {"h264_1080p", "", false},      {"h265_cif", "g711u", true},
                                        {"h265_1080p", "g726_16", true}, {"h264_size_change", "", false}};
  for (const VideoCase& c : cases) {
    SCOPED_TRACE(c.video);
    const std::vector<Bytes> video = FixtureFrames(c.video);
    ASSERT_FALSE(video.empty());
    const std::vector<Bytes> frames = Interleave(video, c.audio.empty() ? std::vector<Bytes>{} : FixtureFrames(c.audio));
    // The reference stream: the frames' payloads back to back.
    Bytes stream;
    std::string keyFlags;
    for (const Bytes& f : video) {
      stream.insert(stream.end(), f.begin() + 40, f.end());
      keyFlags += HeadOf(f).FrameType == kQVFrameI ? "K" : "_";
    }
    const std::string ref = dir.file(c.h265 ? "ref.h265" : "ref.h264");
    ASSERT_TRUE(WriteFile(ref, stream));
    const std::vector<std::string> refInput = {"-f", c.h265 ? "hevc" : "h264", "-i", ref};

    for (const char* ext : {"avi", "mp4"}) {
      SCOPED_TRACE(ext);
      const std::string ours = dir.file(std::string("ours.") + ext);
      WriteRecord(ours, frames);
      bool ok = false;
      const std::string probe = rectest::Run({"ffprobe", "-v", "error", "-count_frames", "-select_streams", "v:0",
                                     "-show_entries", "stream=codec_name,nb_read_frames", "-of", "csv=p=0", ours},
                                    &ok);
      ASSERT_TRUE(ok);
      EXPECT_EQ(probe, std::string(c.h265 ? "hevc" : "h264") + "," + std::to_string(video.size()) + "\n");
      std::string flags;
      for (const std::string& line : Lines(rectest::Run({"ffprobe", "-v", "error", "-select_streams", "v:0", "-show_entries",
                                                "packet=flags", "-of", "csv=p=0", ours})))
        flags += line[0];
      EXPECT_EQ(flags, keyFlags);

      if (std::string(ext) == "avi") {
        // Packets as in the elementary stream.
        EXPECT_EQ(Md5Column(FrameMd5({"-i", ours}, {"-map", "0:v", "-c", "copy"})),
                  Md5Column(FrameMd5(refInput, {"-c", "copy"})));
      } else if (!c.h265) {
        // Samples and avcC as ffmpeg writes them into MP4 for the encoder's
        // own stream (its extradata from our re-framed copy would keep the
        // first zero of the next start code in the PPS).
        const std::string theirs = dir.file("theirs.mp4");
        rectest::Run({"ffmpeg", "-v", "error", "-nostdin", "-y", "-i", qvtest::fixturePath(c.video + ".h264"), "-c",
                      "copy", theirs});
        EXPECT_EQ(Md5Column(FrameMd5({"-i", ours}, {"-map", "0:v", "-c", "copy"})),
                  Md5Column(FrameMd5({"-i", theirs}, {"-c", "copy"})));
        EXPECT_EQ(FindBox(ReadFile(ours), "avcC"), FindBox(ReadFile(theirs), "avcC"));
        EXPECT_FALSE(FindBox(ReadFile(ours), "avcC").empty());
      } else {
        // ffmpeg's HEVC parser leaves the first zero of the next start code
        // in each of its samples; ours hold exactly the frames: the decoded
        // pictures must match and the sample sizes equal the payloads.
        EXPECT_EQ(Md5Column(FrameMd5({"-i", ours}, {"-map", "0:v"})), Md5Column(FrameMd5(refInput, {})));
        std::vector<std::string> sizes;
        for (const Bytes& f : video) sizes.push_back(std::to_string(HeadOf(f).FrameSize));
        EXPECT_EQ(Lines(rectest::Run({"ffprobe", "-v", "error", "-select_streams", "v:0", "-show_entries", "packet=size", "-of",
                             "csv=p=0", ours})),
                  sizes);
        const std::string theirs = dir.file("theirs.mp4");
        rectest::Run({"ffmpeg", "-v", "error", "-nostdin", "-y", "-i", qvtest::fixturePath(c.video + ".h265"), "-c",
                      "copy", "-tag:v", "hvc1", theirs});
        EXPECT_EQ(FindBox(ReadFile(ours), "hvcC"), FindBox(ReadFile(theirs), "hvcC"));
        EXPECT_FALSE(FindBox(ReadFile(ours), "hvcC").empty());
      }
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
  const std::vector<Bytes> video = FixtureFrames("h264_cif");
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
    const std::string rawPath = dir.file("raw.bin");
    ASSERT_TRUE(WriteFile(rawPath, raw));
    std::vector<std::string> refArgs = {"ffmpeg", "-v", "error", "-nostdin"};
    refArgs.insert(refArgs.end(), c.rawInput.begin(), c.rawInput.end());
    refArgs.insert(refArgs.end(), {"-i", rawPath, "-f", "s16le", "-"});
    const std::string expected = rectest::Run(refArgs);
    ASSERT_EQ(expected.size(), 64000u);  // four seconds at 8 kHz
    for (const char* ext : {"avi", "mp4"}) {
      SCOPED_TRACE(ext);
      const std::string ours = dir.file(std::string("ours.") + ext);
      WriteRecord(ours, Interleave(video, audio));
      bool ok = false;
      const std::string decoded = rectest::Run({"ffmpeg", "-v", "error", "-nostdin", "-i", ours, "-map", "0:a", "-f", "s16le", "-"}, &ok);
      ASSERT_TRUE(ok);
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
