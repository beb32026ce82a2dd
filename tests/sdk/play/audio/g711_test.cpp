// G.711 against ffmpeg's pcm_alaw / pcm_mulaw and against the classic
// interval encoder of CPython's audioop, on the same input.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <vector>

#include "FfmpegReference.h"
#include "support/ChildProcess.h"
#include "sdk/play/audio/codec/g711.h"

using namespace audiotest;

namespace {

std::vector<uint8_t> allCodes() {
  std::vector<uint8_t> codes(256);
  for (int i = 0; i < 256; ++i) codes[i] = static_cast<uint8_t>(i);
  return codes;
}

std::vector<int16_t> allSamples() {
  std::vector<int16_t> s(65536);
  for (int i = 0; i < 65536; ++i) s[i] = static_cast<int16_t>(i - 32768);
  return s;
}

std::vector<uint8_t> ourG711Encode(int law, const std::vector<int16_t>& pcm) {
  g711_state_t state;
  g711_init(&state, law);
  std::vector<uint8_t> out(pcm.size());
  EXPECT_EQ(g711_encode(&state, out.data(), pcm.data(), static_cast<unsigned>(pcm.size())), pcm.size());
  return out;
}

std::vector<int16_t> ourG711Decode(int law, const std::vector<uint8_t>& codes) {
  g711_state_t state;
  g711_init(&state, law);
  std::vector<int16_t> out(codes.size());
  EXPECT_EQ(g711_decode(&state, out.data(), codes.data(), static_cast<unsigned>(codes.size())), codes.size());
  return out;
}

// Magnitude index of a code (0 = smallest), independent of the sign.
int magnitudeIndex(int law, uint8_t code) {
  return law == kG711ALaw ? ((code ^ 0x55) & 0x7F) : ((~code) & 0x7F);
}

struct Law {
  int law;
  RefCodec ref;
  const char* name;
};
const Law kLaws[] = {{kG711ALaw, RefCodec::ALaw, "alaw"}, {kG711MuLaw, RefCodec::MuLaw, "ulaw"}};

class G711Reference : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!ffmpegAvailable()) GTEST_SKIP() << "ffmpeg not found";
  }
};

// CPython's audioop (lin2alaw / lin2ulaw) on the same samples; false when
// python3 or the module is missing.
bool audioopEncode(const char* fn, const std::vector<int16_t>& pcm, std::vector<uint8_t>* out) {
  TempDir dir;
  const std::string in = dir.file("in.raw");
  const std::string result = dir.file("out.bin");
  if (!writeBytes(in, pcm.data(), pcm.size() * 2)) return false;
  const std::string script = std::string("import sys,audioop\nd=open(sys.argv[1],'rb').read()\nopen(sys.argv[2],'wb').write(audioop.") +
                             fn + "(d,2))\n";
  if (qvtest::runProcess({"python3", "-W", "ignore", "-c", script, in, result}) != 0) return false;
  return readBytes(result, out);
}

}  // namespace

TEST(G711, KnownCodes) {
  g711_state_t a;
  g711_state_t u;
  g711_init(&a, 0);
  g711_init(&u, 1);
  const uint8_t codes[2] = {0xD5, 0x55};
  int16_t out[2];
  g711_decode(&a, out, codes, 2);
  EXPECT_EQ(out[0], 8);
  EXPECT_EQ(out[1], -8);
  const uint8_t ucodes[2] = {0xFF, 0x7F};
  g711_decode(&u, out, ucodes, 2);
  EXPECT_EQ(out[0], 0);
  EXPECT_EQ(out[1], 0);

  const int16_t in[3] = {0, 32767, -32768};
  uint8_t enc[3];
  g711_encode(&u, enc, in, 3);
  EXPECT_EQ(enc[0], 0xFF);
  EXPECT_EQ(enc[1], 0x80);
  EXPECT_EQ(enc[2], 0x00);
  g711_encode(&a, enc, in, 3);
  EXPECT_EQ(enc[0], 0xD5);
  EXPECT_EQ(enc[1], 0xAA);  // largest positive A-law code
  EXPECT_EQ(enc[2], 0x2A);  // largest negative

  uint8_t t = 0;
  const uint8_t d5 = 0xD5;
  EXPECT_EQ(g711_transcode(&a, &t, &d5, 1), 1u);
  EXPECT_EQ(t, alaw_to_ulaw(0xD5));

  g711_state_t* owned = g711_init(nullptr, 1);
  ASSERT_NE(owned, nullptr);
  EXPECT_EQ(owned->law, 1);
  EXPECT_EQ(g711_release(owned), 0);
  EXPECT_EQ(g711_free(owned), 0);
}

TEST(G711, TranscodingKeepsSignAndValue) {
  for (int c = 0; c < 256; ++c) {
    const uint8_t code = static_cast<uint8_t>(c);
    const uint8_t u = alaw_to_ulaw(code);
    const uint8_t a = ulaw_to_alaw(code);
    EXPECT_EQ(u & 0x80, code & 0x80) << c;
    EXPECT_EQ(a & 0x80, code & 0x80) << c;
    // The converted code's value lies within one step of the source value.
    const int av = g711_alaw_decode(code);
    const int uv = g711_ulaw_decode(u);
    EXPECT_LE(std::abs(av - uv), std::max(16, std::abs(av) / 8)) << c;
    // No other code of the target law is nearer to the source value.
    for (int other = 0; other < 256; ++other) {
      if ((other & 0x80) != (code & 0x80)) continue;
      EXPECT_LE(std::abs(uv - av), std::abs(g711_ulaw_decode(static_cast<uint8_t>(other)) - av)) << c;
      EXPECT_LE(std::abs(g711_alaw_decode(a) - g711_ulaw_decode(code)),
                std::abs(g711_alaw_decode(static_cast<uint8_t>(other)) - g711_ulaw_decode(code)))
          << c;
    }
    // A-law -> mu-law -> A-law returns within one step.
    EXPECT_LE(std::abs(magnitudeIndex(kG711ALaw, ulaw_to_alaw(u)) - magnitudeIndex(kG711ALaw, code)), 1) << c;
  }
}

TEST_F(G711Reference, DecodersAreBitExactWithFfmpegForEveryCode) {
  for (const Law& l : kLaws) {
    SCOPED_TRACE(l.name);
    std::vector<int16_t> reference;
    ASSERT_TRUE(ffmpegDecode(l.ref, 0, allCodes(), &reference));
    EXPECT_TRUE(ourG711Decode(l.law, allCodes()) == reference);
  }
}

TEST_F(G711Reference, EncodersAreBitExactWithFfmpegOnCodecValues) {
  // Every decoded value of the law, in both directions and twice over: both
  // encoders must give back the same code (mu-law's negative zero is the one
  // code that returns as positive zero, in both).
  for (const Law& l : kLaws) {
    SCOPED_TRACE(l.name);
    std::vector<int16_t> pcm = ourG711Decode(l.law, allCodes());
    const std::vector<int16_t> reversed(pcm.rbegin(), pcm.rend());
    pcm.insert(pcm.end(), reversed.begin(), reversed.end());
    std::vector<uint8_t> reference;
    ASSERT_TRUE(ffmpegEncode(l.ref, 0, pcm, &reference));
    const std::vector<uint8_t> ours = ourG711Encode(l.law, pcm);
    EXPECT_TRUE(ours == reference);
    EXPECT_TRUE(ourG711Decode(l.law, ours) == pcm);
  }
}

TEST_F(G711Reference, EncodersOnEverySampleValue) {
  // We quantize by the G.711 intervals; ffmpeg picks the nearest decoded value
  // at 14-bit resolution. They part only near segment boundaries and for a few
  // small negative values, always by one step.
  const std::vector<int16_t> pcm = allSamples();
  for (const Law& l : kLaws) {
    SCOPED_TRACE(l.name);
    std::vector<uint8_t> reference;
    ASSERT_TRUE(ffmpegEncode(l.ref, 0, pcm, &reference));
    const std::vector<uint8_t> ours = ourG711Encode(l.law, pcm);
    ASSERT_EQ(ours.size(), reference.size());
    size_t differing = 0;
    for (size_t i = 0; i < ours.size(); ++i) {
      if (ours[i] == reference[i]) continue;
      ++differing;
      const int step = std::abs(magnitudeIndex(l.law, ours[i]) - magnitudeIndex(l.law, reference[i]));
      const bool signOnly = (ours[i] ^ reference[i]) == 0x80;
      ASSERT_TRUE(step <= 1 || signOnly) << "sample " << pcm[i];
    }
    const double share = static_cast<double>(differing) / static_cast<double>(ours.size());
    std::printf("G.711 %s: %zu of 65536 sample values coded one step apart from ffmpeg\n", l.name, differing);
    EXPECT_LT(share, 0.05);

    // On a real signal the quality is that of ffmpeg's within a small margin.
    const std::vector<int16_t> signal = makeTestSignal(24000);
    std::vector<uint8_t> theirs;
    ASSERT_TRUE(ffmpegEncode(l.ref, 0, signal, &theirs));
    const double snrOurs = snrDb(signal, ourG711Decode(l.law, ourG711Encode(l.law, signal)));
    const double snrTheirs = snrDb(signal, ourG711Decode(l.law, theirs));
    std::printf("G.711 %s: SNR ours %.2f dB, ffmpeg %.2f dB\n", l.name, snrOurs, snrTheirs);
    EXPECT_GT(snrOurs, snrTheirs - 0.5);
    EXPECT_GT(snrOurs, 30.0);
  }
}

TEST(G711, EncodersAreBitExactWithAudioopIntervals) {
  const std::vector<int16_t> pcm = allSamples();
  std::vector<uint8_t> alaw;
  std::vector<uint8_t> ulaw;
  if (!audioopEncode("lin2alaw", pcm, &alaw) || !audioopEncode("lin2ulaw", pcm, &ulaw)) {
    GTEST_SKIP() << "python3 audioop not available";
  }
  EXPECT_TRUE(ourG711Encode(kG711ALaw, pcm) == alaw);
  // audioop floors mu-law input to 14 bits before taking the magnitude; we
  // take the magnitude of the 16-bit sample (symmetric around zero), so the
  // two agree on every sample except negative ones that are not multiples of 4.
  const std::vector<uint8_t> ours = ourG711Encode(kG711MuLaw, pcm);
  for (size_t i = 0; i < pcm.size(); ++i) {
    if (pcm[i] >= 0 || pcm[i] % 4 == 0) {
      ASSERT_EQ(ours[i], ulaw[i]) << pcm[i];
    } else {
      ASSERT_LE(std::abs(magnitudeIndex(kG711MuLaw, ours[i]) - magnitudeIndex(kG711MuLaw, ulaw[i])), 1) << pcm[i];
    }
  }
}
