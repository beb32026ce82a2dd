// The MP4 writer stores G.726 packed least significant bits first (encode
// types 4-7) as 16-bit PCM decoded with the player's codec at packing 2. The
// reference is ffmpeg's adpcm_g726le decoder on the same code words: for the
// codec calls, for the samples our reader returns and for the track as
// ffmpeg itself reads it from the file.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "RecordTestUtil.h"
#include "support/TempDir.h"
#include "sdk/play/audio/FfmpegReference.h"
#include "sdk/play/audio/codec/g726.h"
#include "sdk/play/record/QVMP4RecordFile.h"

using namespace rectest;

namespace {

struct RateCase {
  uint8_t encodeType;
  int rate;
};
const RateCase kRates[] = {{4, 16000}, {5, 24000}, {6, 32000}, {7, 40000}};

constexpr size_t kFrameBytes = 80;

// Bytes of every value: code words of every level, so the quantizer and the
// predictor reach their limits. No frame's first byte is 0, so none starts
// like a packet prefix.
Bytes CodeWords(size_t size, uint32_t seed) {
  Bytes out(size);
  uint32_t x = seed;
  for (uint8_t& b : out) {
    x = x * 1664525u + 1013904223u;
    b = static_cast<uint8_t>(x >> 24);
  }
  for (size_t at = 0; at < size; at += kFrameBytes) out[at] |= 0x80;
  return out;
}

// Decoded in two calls that split a code word, as frames do.
std::vector<int16_t> DecodeInTwoCalls(int rate, const Bytes& code) {
  g726_state_t state;
  EXPECT_NE(g726_init(&state, rate, 0, kG726PackedLsbFirst), nullptr);
  std::vector<int16_t> out(code.size() * 8 + 8);
  int count = g726_decode(&state, out.data(), code.data(), 7);
  count += g726_decode(&state, out.data() + count, code.data() + 7, static_cast<int>(code.size()) - 7);
  out.resize(static_cast<size_t>(count));
  return out;
}

std::vector<int16_t> Samples(const Bytes& bytes) {
  std::vector<int16_t> out(bytes.size() / 2);
  std::memcpy(out.data(), bytes.data(), out.size() * 2);
  return out;
}

// A key frame, then the code words in audio frames of 80 bytes, 40 ms apart.
std::vector<Bytes> G726Recording(uint8_t encodeType, const Bytes& code) {
  std::vector<Bytes> frames = {Frame(VideoHead(kQVFrameI, 1, 1000000, 200), AnnexBPayload(200, 0x65, 1))};
  uint32_t no = 1;
  for (size_t at = 0; at < code.size(); at += kFrameBytes, ++no) {
    const Bytes payload(code.begin() + at, code.begin() + std::min(code.size(), at + kFrameBytes));
    const QVFrameHead head = AudioHead(no, 1000000 + uint64_t(no) * 40000, static_cast<uint32_t>(payload.size()),
                                       static_cast<uint16_t>(payload.size()), encodeType);
    frames.push_back(Frame(head, payload));
  }
  return frames;
}

size_t FirstDifference(const std::vector<int16_t>& a, const std::vector<int16_t>& b) {
  size_t i = 0;
  while (i < a.size() && i < b.size() && a[i] == b[i]) ++i;
  return i;
}

}  // namespace

TEST(Mp4G726, ConvertedTracksMatchFfmpegAtEveryRate) {
  if (!audiotest::ffmpegAvailable()) GTEST_SKIP() << "ffmpeg not found";
  qvtest::TempDir dir;
  std::vector<audiotest::RefJob> jobs;
  std::vector<Bytes> code;
  std::vector<std::string> files, tracks;
  std::vector<std::string> readTracks = {"ffmpeg", "-hide_banner", "-loglevel", "error", "-nostdin", "-y"};
  for (const RateCase& r : kRates) {
    jobs.push_back({audiotest::RefCodec::G726LE, r.rate});
    code.push_back(CodeWords(4000, r.encodeType));
    files.push_back(dir.file("g726_" + std::to_string(r.rate) + ".mp4"));
    CQVMP4RecordFile writer;
    ASSERT_EQ(writer.Open(files.back().c_str(), false), 0);
    ASSERT_EQ(WriteAll(writer, G726Recording(r.encodeType, code.back())), 0);
    ASSERT_EQ(writer.Close(), 0);
    readTracks.insert(readTracks.end(), {"-i", files.back()});
  }
  for (size_t i = 0; i < files.size(); ++i) {
    tracks.push_back(files[i] + ".pcm");
    readTracks.insert(readTracks.end(), {"-map", std::to_string(i) + ":a", "-f", "s16le", tracks.back()});
  }
  std::vector<std::vector<int16_t>> reference;
  ASSERT_TRUE(audiotest::ffmpegDecodeMany(jobs, code, &reference));
  bool ran = false;
  rectest::Run(readTracks, &ran);
  ASSERT_TRUE(ran);

  for (size_t i = 0; i < jobs.size(); ++i) {
    SCOPED_TRACE(std::to_string(jobs[i].bitRate) + " bit/s");
    const size_t bits = static_cast<size_t>(jobs[i].bitRate / 8000);
    ASSERT_EQ(reference[i].size(), code[i].size() * 8 / bits);

    const std::vector<int16_t> codec = DecodeInTwoCalls(jobs[i].bitRate, code[i]);
    EXPECT_EQ(codec.size(), reference[i].size());
    EXPECT_EQ(FirstDifference(codec, reference[i]), reference[i].size());

    // Our reader: the audio frames' payloads back to back.
    CQVMP4RecordFile reader;
    ASSERT_EQ(reader.Open(files[i].c_str(), true), 0);
    Bytes pcm;
    for (const Bytes& frame : ReadAll(reader))
      if (HeadOf(frame).FrameType == kQVFrameA) pcm.insert(pcm.end(), frame.begin() + 40, frame.end());
    const std::vector<int16_t> stored = Samples(pcm);
    EXPECT_EQ(stored.size(), reference[i].size());
    EXPECT_EQ(FirstDifference(stored, reference[i]), reference[i].size());

    // ffmpeg's own reading of the file's PCM track.
    const std::vector<int16_t> theirs = Samples(ReadFile(tracks[i]));
    EXPECT_EQ(theirs.size(), reference[i].size());
    EXPECT_EQ(FirstDifference(theirs, reference[i]), reference[i].size());
  }
}

TEST(Mp4G726, PackingTwoRefusesOtherRatesAndCarriesLeftoverBits) {
  g726_state_t state;
  EXPECT_EQ(g726_init(&state, 8000, 0, kG726PackedLsbFirst), nullptr);   // 1-bit code words
  EXPECT_EQ(g726_init(&state, 48000, 0, kG726PackedLsbFirst), nullptr);  // 6-bit code words
  ASSERT_NE(g726_init(&state, 40000, 0, kG726PackedLsbFirst), nullptr);
  int16_t out[16];
  EXPECT_EQ(g726_decode(&state, out, reinterpret_cast<const uint8_t*>("abcde"), 5), 8);
  EXPECT_EQ(g726_decode(&state, out, reinterpret_cast<const uint8_t*>("abc"), 3), 4);
  EXPECT_EQ(state.bit_count, 4);  // 4 bits stay for the next frame
  EXPECT_EQ(g726_decode(&state, out, nullptr, 0), 0);
}
