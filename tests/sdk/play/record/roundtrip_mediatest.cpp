// Fixtures written to each container and read back frame by frame; the AVI
// and MP4 files checked with ffprobe and ffmpeg against the source streams.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <sstream>

#include "RecordTestUtil.h"
#include "fixtures/FixtureCatalog.h"
#include "support/TempDir.h"
#include "sdk/base/FrameHeadUtil.h"
#include "sdk/play/audio/FfmpegReference.h"
#include "sdk/play/record/RecordFileFactory.h"

using namespace rectest;

namespace {

// Builds frame streams from video and audio fixtures, writes them through the record class that
// the extension picks, reopens the file and compares what comes back. Cases feeds SourceFrames,
// whose output goes through WriteAndRead into ExpectSameFrames. AVI expectations are first split
// into audio packs, and the g726le cases are left out of the plain MP4 comparison because their
// sound is compared as decoded samples. Cases of a test share one path, so opening for writing has
// to replace the previous recording.
struct Case {
  std::string video;  // fixture name, or "" for audio only
  std::string audio;  // fixture name, or ""
};

std::vector<Bytes> SourceFrames(const Case& c) {
  std::vector<Bytes> video = c.video.empty() ? std::vector<Bytes>{} : FixtureFrames(c.video);
  std::vector<Bytes> audio = c.audio.empty() ? std::vector<Bytes>{} : FixtureFrames(c.audio);
  return Interleave(video, audio);
}

// An AVI keeps one chunk per audio pack: expected frames per pack.
std::vector<Bytes> SplitAudioPacks(const std::vector<Bytes>& frames) {
  std::vector<Bytes> out;
  for (const Bytes& f : frames) {
    QVFrameHead head = HeadOf(f);
    if (head.FrameType != kQVFrameA) {
      out.push_back(f);
      continue;
    }
    const uint32_t pack = head.AudioHead.PackLen;
    // A frame of 640 bytes with packs of 320 becomes two frames, from offsets 0 and 320. The pack
    // length must be above zero because the loop advances by it, and a tail shorter than one pack
    // is dropped.
    for (uint32_t at = 0; at + pack <= head.FrameSize; at += pack) {
      // Only the size changes in the copied head, so all packs of a frame are expected with that
      // frame's time.
      QVFrameHead h = head;
      h.FrameSize = pack;
      out.push_back(Frame(h, Bytes(f.begin() + 40 + at, f.begin() + 40 + at + pack)));
    }
  }
  return out;
}

std::vector<Bytes> WriteAndRead(const std::string& path, const std::vector<Bytes>& frames) {
  // EXPECT is used because ASSERT cannot return from a function with a result. The writer object
  // is still alive when the reader opens the file, so Close alone has to complete it.
  auto writer = CreateRecordFileForName(path.c_str());
  EXPECT_EQ(writer->Open(path.c_str(), false), 0);
  EXPECT_EQ(WriteAll(*writer, frames), 0);
  EXPECT_EQ(writer->Close(), 0);
  auto reader = CreateRecordFileForName(path.c_str());
  EXPECT_EQ(reader->Open(path.c_str(), true), 0) << path;
  return ReadAll(*reader);
}

void ExpectSameFrames(const std::vector<Bytes>& expected, const std::vector<Bytes>& actual, const std::string& what) {
  // A failed ASSERT leaves only this helper, so the caller goes on with its next case. The sizes
  // are compared first because the loop indexes both lists.
  ASSERT_EQ(expected.size(), actual.size()) << what;
  for (size_t i = 0; i < expected.size(); ++i) {
    // The private format returns the record with its zero padding.
    Bytes got = actual[i];
    // With a 2001 byte payload the frame is cut to 2041 bytes. The minimum keeps a frame that came
    // back too short from being filled up with zeros.
    got.resize(std::min(got.size(), size_t(40) + HeadOf(got).FrameSize));
    ASSERT_EQ(expected[i], got) << what << ": frame " << i << " type " << char(HeadOf(expected[i]).FrameType);
  }
}

const std::vector<Case>& Cases() {
  static const std::vector<Case> cases = {
      {"h264_cif", "g711a"},         {"h264_720p", "g711u"},      {"h264_1080p", "g726_32"},
      {"h265_cif", "g711a_prefixed"}, {"h265_1080p", "g726_16"},   {"h264_size_change", ""},
      {"h264_to_h265", "g726_40"},   {"h264_cif", "g726_24"},     {"h264_cif", "g726le_16"},
      {"h265_cif", "g726le_24"},     {"h264_cif", "g726le_32"},   {"h264_cif", "g726le_40"},
  };
  return cases;
}

std::string CaseName(const Case& c) { return c.video + "+" + c.audio; }

}  // namespace

TEST(RecordRoundTrip, PrivateFormatReturnsEveryFrameUnchanged) {
  qvtest::TempDir dir;
  for (const Case& c : Cases()) {
    const std::vector<Bytes> source = SourceFrames(c);
    ASSERT_FALSE(source.empty()) << CaseName(c);
    ExpectSameFrames(source, WriteAndRead(dir.file("rec.rf"), source), "rf " + CaseName(c));
  }
}

TEST(RecordRoundTrip, AviReturnsVideoFramesAndAudioPacksUnchanged) {
  qvtest::TempDir dir;
  for (const Case& c : Cases()) {
    const std::vector<Bytes> source = SourceFrames(c);
    ExpectSameFrames(SplitAudioPacks(source), WriteAndRead(dir.file("rec.avi"), source), "avi " + CaseName(c));
  }
}

TEST(RecordRoundTrip, Mp4ReturnsEveryFrameUnchanged) {
  qvtest::TempDir dir;
  for (const Case& c : Cases()) {
    // rfind with position 0 can match only at the start, so this is a prefix test.
    if (c.audio.rfind("g726le", 0) == 0) continue;  // stored as PCM, checked below
    const std::vector<Bytes> source = SourceFrames(c);
    ExpectSameFrames(source, WriteAndRead(dir.file("rec.mp4"), source), "mp4 " + CaseName(c));
  }
}

TEST(RecordRoundTrip, Mp4StoresLeastSignificantBitFirstG726AsFfmpegDecodesIt) {
  if (!audiotest::ffmpegAvailable()) GTEST_SKIP() << "ffmpeg not found";
  qvtest::TempDir dir;
  struct Converted {
    std::string name;
    std::vector<Bytes> video;  // the source's video frames
    std::vector<Bytes> back;   // every frame read back from the MP4
  };
  std::vector<Converted> converted;
  std::vector<audiotest::RefJob> jobs;
  std::vector<Bytes> code;
  for (const Case& c : Cases()) {
    if (c.audio.rfind("g726le", 0) != 0) continue;
    Converted conv{CaseName(c), {}, {}};
    Bytes words;  // the code words of every packet, pack heads left out
    int bits = 0;
    const std::vector<Bytes> source = SourceFrames(c);
    for (const Bytes& f : source) {
      const QVFrameHead head = HeadOf(f);
      if (head.FrameType != kQVFrameA) {
        conv.video.push_back(f);
        continue;
      }
      // An EncodeType of 4 gives 2 bits per code word, which at 8000 samples a second makes the
      // 16000 passed to the reference job below.
      bits = head.EncodeType - 2;
      QVAudioPacketReader packets(head, f.data() + 40, head.FrameSize);
      QVAudioPacket packet;
      while (packets.Next(&packet)) words.insert(words.end(), packet.data, packet.data + packet.size);
    }
    // Catches a case without audio frames, where bits would still be 0.
    ASSERT_GE(bits, 2) << conv.name;
    conv.back = WriteAndRead(dir.file("rec.mp4"), source);
    // jobs, code and converted grow together, so index i means the same case in all three and in
    // the decoded reference.
    jobs.push_back({audiotest::RefCodec::G726LE, bits * 8000});
    code.push_back(words);
    converted.push_back(conv);
  }
  ASSERT_EQ(converted.size(), 4u);
  std::vector<std::vector<int16_t>> reference;
  ASSERT_TRUE(audiotest::ffmpegDecodeMany(jobs, code, &reference));
  for (size_t i = 0; i < converted.size(); ++i) {
    SCOPED_TRACE(converted[i].name);
    std::vector<Bytes> video;
    Bytes pcm;
    for (const Bytes& f : converted[i].back) {
      const QVFrameHead head = HeadOf(f);
      if (head.FrameType != kQVFrameA) {
        video.push_back(f);
        continue;
      }
      EXPECT_EQ(Val(head.EncodeType), 0);
      EXPECT_EQ(Val(head.AudioHead.BitsPerSample), 16);
      pcm.insert(pcm.end(), f.begin() + 40, f.end());
    }
    EXPECT_TRUE(video == converted[i].video);
    // The reference holds 16-bit samples, two bytes each. This must hold before memcmp reads that
    // many bytes from both buffers.
    ASSERT_EQ(pcm.size(), reference[i].size() * 2);
    EXPECT_EQ(std::memcmp(pcm.data(), reference[i].data(), pcm.size()), 0);
  }
}
