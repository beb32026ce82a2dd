// The frame helpers on the generated media fixtures: streams made by ffmpeg's
// encoders, checked against the fixture manifest, the NAL unit types found in
// the payload and the source PCM.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "fixtures/MediaFixtures.h"
#include "sdk/base/FrameHeadUtil.h"

namespace {

using Manifest = std::map<std::string, std::map<std::string, std::string>>;

// Turns each line into one entry: the first word is the name and the others are key=value pairs,
// so "clip kind=video frames=50" gives manifest["clip"]["kind"] = "video". Blank lines, lines
// starting with '#' and words without '=' are skipped. A file that cannot be opened gives an empty
// map, which the tests check first.
Manifest ReadManifest() {
  Manifest manifest;
  std::ifstream in(qvtest::fixturePath("manifest.txt"));
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream words(line);
    std::string name, word;
    words >> name;
    while (words >> word) {
      const auto eq = word.find('=');
      if (eq != std::string::npos) manifest[name][word.substr(0, eq)] = word.substr(eq + 1);
    }
  }
  return manifest;
}

// True when an Annex B payload holds a NAL unit of an IDR (H.264) or IRAP
// (H.265) picture.
bool HasKeyPictureNal(const std::vector<uint8_t>& p, bool h265) {
  // Adding to i instead of subtracting from the size keeps payloads under five bytes from wrapping
  // around, and p[i + 4] stays inside the payload.
  for (size_t i = 0; i + 4 < p.size(); ++i) {
    if (p[i] != 0 || p[i + 1] != 0 || p[i + 2] != 0 || p[i + 3] != 1) continue;
    const uint8_t nal = p[i + 4];
    // H.264 keeps the type in the low five bits: 0x65 & 0x1F = 5, an IDR slice.
    if (!h265 && (nal & 0x1F) == 5) return true;
    // H.265 keeps it in the six bits above the lowest one: 0x26 >> 1 = 19, inside the IRAP range
    // 16 to 21.
    if (h265 && ((nal >> 1) & 0x3F) >= 16 && ((nal >> 1) & 0x3F) <= 21) return true;
  }
  return false;
}

TEST(FrameHeadMedia, VideoFixturesPassTheFrameCheck) {
  const Manifest manifest = ReadManifest();
  ASSERT_FALSE(manifest.empty()) << "no manifest in " << qvtest::fixturePath("");
  int checked = 0;
  for (const auto& [name, info] : manifest) {
    // at() throws on a missing key, so an incomplete manifest entry fails the test instead of
    // being passed over.
    if (info.at("kind") != "video") continue;
    SCOPED_TRACE(name);
    const auto frames = qvtest::loadFrameFile(qvtest::fixturePath(name + ".qvframes"));
    ASSERT_EQ(frames.size(), std::stoul(info.at("frames")));
    // One object per fixture, because it compares each frame with those before it; the frames have
    // to be fed in file order.
    QVFrameContinuity continuity;
    size_t keyFrames = 0;
    for (const auto& frame : frames) {
      // The head and its payload in one block, as the check expects them. It has to outlive the
      // head pointer, which points into it.
      const std::vector<uint8_t> block = frame.bytes();
      const auto* head = reinterpret_cast<const QVFrameHead*>(block.data());
      ASSERT_EQ(QVCheckVideoFrame(head, block.size()), 0) << "frame " << frame.head.FrameNo;
      const bool h265 = frame.head.EncodeType == kQVVideoH265 || frame.head.EncodeType == kQVVideoH265b ||
                        frame.head.EncodeType == kQVVideoH265Kit;
      EXPECT_EQ(IsKeyFrame(frame.head), HasKeyPictureNal(frame.payload, h265)) << "frame " << frame.head.FrameNo;
      EXPECT_EQ(continuity.Check(frame.head), QVFrameContinuity::Verdict::kAccepted) << "frame " << frame.head.FrameNo;
      EXPECT_FALSE(QVIsDecodeOnly(frame.head));
      if (IsKeyFrame(frame.head)) ++keyFrames;
      // Cutting the last payload byte makes the frame incomplete.
      EXPECT_EQ(QVCheckVideoFrame(head, block.size() - 1), -1);
    }
    EXPECT_EQ(keyFrames, std::stoul(info.at("key_frames")));
    ++checked;
  }
  // Guards against a loop that skips its entries and passes without having tested anything.
  EXPECT_GE(checked, 5);
}

// Sample count of a 16-bit mono WAV file (size of its "data" chunk / 2).
size_t WavSamples(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // Skips the 12-byte RIFF header, then walks the chunks, each with a four-byte id and a four-byte
  // size before its data.
  for (size_t at = 12; at + 8 <= bytes.size();) {
    // The top byte is widened before the shift, since shifting 0x80 or more by 24 does not fit an
    // int.
    const uint32_t size = bytes[at + 4] | (bytes[at + 5] << 8) | (bytes[at + 6] << 16) | (uint32_t(bytes[at + 7]) << 24);
    if (std::string(bytes.begin() + at, bytes.begin() + at + 4) == "data") return size / 2;
    // Chunks of odd size are followed by a padding byte: size 5 moves on by 8 + 5 + 1 = 14.
    at += 8 + size + (size & 1);
  }
  return 0;
}

TEST(FrameHeadMedia, AudioFixturesSplitIntoTheirPackets) {
  const Manifest manifest = ReadManifest();
  ASSERT_FALSE(manifest.empty());
  int checked = 0;
  for (const auto& [name, info] : manifest) {
    if (info.at("kind") != "audio") continue;
    SCOPED_TRACE(name);
    const auto frames = qvtest::loadFrameFile(qvtest::fixturePath(name + ".qvframes"));
    ASSERT_EQ(frames.size(), std::stoul(info.at("frames")));
    const bool prefix = info.at("prefix") == "yes";
    // Summed over all frames of a fixture, because the comparison below is with the whole source
    // file.
    size_t codecBytes = 0;
    for (const auto& frame : frames) {
      QVAudioPacketReader reader(frame.head, frame.payload.data(), frame.payload.size());
      EXPECT_EQ(reader.HasPrefix(), prefix);
      EXPECT_FALSE(reader.Truncated());
      // Asked before the loop below takes the packets out one by one.
      EXPECT_EQ(reader.PacketCount(), std::stoul(info.at("packets_per_frame")));
      QVAudioPacket packet;
      while (reader.Next(&packet)) codecBytes += packet.size;
    }
    // G.711 codes one byte per sample: the packets hold exactly the source.
    const std::string codec = info.at("codec");
    if (codec == "g711a" || codec == "g711u") {
      EXPECT_EQ(codecBytes, WavSamples(qvtest::fixturePath(info.at("source"))));
    }
    ++checked;
  }
  EXPECT_GE(checked, 3);
}

}  // namespace
