// G.726 against ffmpeg's adpcm_g726 (code words most significant bits first)
// and adpcm_g726le (least significant bits first) on the same input.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "FfmpegReference.h"
#include "sdk/play/audio/codec/g726.h"

using namespace audiotest;

namespace {

struct RateCase {
  int rate;
  int codeSize;
  int bytesPer480;
};
const RateCase kRates[] = {{16000, 2, 120}, {24000, 3, 180}, {32000, 4, 240}, {40000, 5, 300}};

struct Packing {
  int packing;
  RefCodec ref;
  const char* name;
};
const Packing kPackings[] = {{kG726PackedMsbFirst, RefCodec::G726, "msb"}, {kG726PackedLsbFirst, RefCodec::G726LE, "lsb"}};

// Encodes in talk-sized blocks of 480 samples, carrying the state between them.
std::vector<uint8_t> ourG726Encode(int rate, int packing, const std::vector<int16_t>& pcm) {
  g726_state_t state;
  EXPECT_NE(g726_init(&state, rate, 0, packing), nullptr);
  std::vector<uint8_t> out(pcm.size());
  size_t written = 0;
  for (size_t pos = 0; pos < pcm.size(); pos += 480) {
    const int n = static_cast<int>(std::min<size_t>(480, pcm.size() - pos));
    written += static_cast<size_t>(g726_encode(&state, out.data() + written, pcm.data() + pos, n));
  }
  out.resize(written);
  return out;
}

// Decodes in uneven chunks so that code words straddle the calls.
std::vector<int16_t> ourG726Decode(int rate, int packing, const std::vector<uint8_t>& coded) {
  g726_state_t state;
  EXPECT_NE(g726_init(&state, rate, 0, packing), nullptr);
  std::vector<int16_t> out(coded.size() * 4 + 8);
  size_t samples = 0;
  size_t pos = 0;
  int chunk = 1;
  while (pos < coded.size()) {
    const int n = static_cast<int>(std::min<size_t>(static_cast<size_t>(chunk), coded.size() - pos));
    samples += static_cast<size_t>(g726_decode(&state, out.data() + samples, coded.data() + pos, n));
    pos += static_cast<size_t>(n);
    chunk = chunk % 161 + 7;
  }
  out.resize(samples);
  return out;
}

class G726Reference : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!ffmpegAvailable()) GTEST_SKIP() << "ffmpeg not found";
  }
};

}  // namespace

TEST(G726, InitRejectsUnsupportedRateAndLeavesStateAlone) {
  g726_state_t state;
  std::memset(&state, 0xAB, sizeof(state));
  EXPECT_EQ(g726_init(&state, 8000, 0, 1), nullptr);
  EXPECT_EQ(state.rate, static_cast<int>(0xABABABAB));
  EXPECT_EQ(g726_init(nullptr, 64000, 0, 1), nullptr);

  g726_state_t* owned = g726_init(nullptr, 32000, 0, 1);
  ASSERT_NE(owned, nullptr);
  EXPECT_EQ(owned->code_size, 4);
  EXPECT_EQ(owned->yl, 34816);
  EXPECT_EQ(owned->yu, 544);
  EXPECT_EQ(owned->bit_count, 0);
  EXPECT_EQ(g726_free(owned), 0);
}

TEST(G726, PackingAndLeftoverBits) {
  // 16 kbit/s, packed most significant bits first: four samples give one byte
  // whose top two bits hold the first code word.
  {
    g726_state_t enc;
    g726_state_t ref;
    g726_init(&enc, 16000, 0, kG726PackedMsbFirst);
    g726_init(&ref, 16000, 0, kG726OneCodePerByte);
    const int16_t in[4] = {12000, -3000, 800, 20000};
    uint8_t packed[4] = {};
    uint8_t codes[4] = {};
    EXPECT_EQ(g726_encode(&enc, packed, in, 4), 1);
    EXPECT_EQ(g726_encode(&ref, codes, in, 4), 4);
    EXPECT_EQ(packed[0], (codes[0] << 6) | (codes[1] << 4) | (codes[2] << 2) | codes[3]);
    EXPECT_EQ(enc.bit_count, 0);
  }
  // 40 kbit/s: 5 bytes -> 8 samples; 3 bytes -> 4 samples and 4 bits kept.
  {
    g726_state_t dec;
    g726_init(&dec, 40000, 0, kG726PackedMsbFirst);
    const uint8_t five[5] = {0x12, 0x34, 0x56, 0x78, 0x9A};
    int16_t out[64];
    EXPECT_EQ(g726_decode(&dec, out, five, 5), 8);
    EXPECT_EQ(dec.bit_count, 0);
    g726_init(&dec, 40000, 0, kG726PackedMsbFirst);
    EXPECT_EQ(g726_decode(&dec, out, five, 3), 4);
    EXPECT_EQ(dec.bit_count, 4);
    EXPECT_EQ(g726_decode(&dec, out, nullptr, 0), 0);  // empty input
  }
  // 24 kbit/s: 160 bytes -> 426 samples, 2 bits left over.
  {
    g726_state_t dec;
    g726_init(&dec, 24000, 0, kG726PackedMsbFirst);
    std::vector<uint8_t> in(160, 0x5A);
    std::vector<int16_t> out(160 * 8);
    EXPECT_EQ(g726_decode(&dec, out.data(), in.data(), 160), 426);
    EXPECT_EQ(dec.bit_count, 2);
  }
  // 480 samples leave no bits at any rate, in either packing.
  const std::vector<int16_t> pcm = makeTestSignal(480);
  for (const RateCase& r : kRates) {
    for (int packing : {kG726PackedMsbFirst, kG726PackedLsbFirst}) {
      g726_state_t enc;
      g726_init(&enc, r.rate, 0, packing);
      uint8_t out[480];
      EXPECT_EQ(g726_encode(&enc, out, pcm.data(), 480), r.bytesPer480) << r.rate;
      EXPECT_EQ(enc.bit_count, 0);
    }
  }
}

TEST(G726, LowByteOutputWidth) {
  g726_state_t wide;
  g726_state_t narrow;
  g726_init(&wide, 32000, 0, kG726PackedMsbFirst);
  g726_init(&narrow, 32000, 1, kG726PackedMsbFirst);
  const uint8_t in[6] = {0x7F, 0x13, 0xE2, 0x48, 0x9C, 0x31};
  int16_t out16[12];
  uint8_t out8[12];
  ASSERT_EQ(g726_decode(&wide, out16, in, 6), 12);
  ASSERT_EQ(g726_decode(&narrow, out8, in, 6), 12);
  for (int i = 0; i < 12; ++i) EXPECT_EQ(out8[i], static_cast<uint8_t>(out16[i] & 0xFF));
}

namespace {

struct Config {
  Packing packing;
  RateCase rate;
  std::string name() const { return std::string(packing.name) + " " + std::to_string(rate.rate); }
};

// Every rate in both packings, and the matching ffmpeg jobs.
std::vector<Config> allConfigs(std::vector<RefJob>* jobs) {
  std::vector<Config> configs;
  for (const Packing& p : kPackings) {
    for (const RateCase& r : kRates) {
      configs.push_back({p, r});
      jobs->push_back({p.ref, r.rate});
    }
  }
  return configs;
}

}  // namespace

TEST_F(G726Reference, DecoderIsBitExactWithFfmpeg) {
  const std::vector<int16_t> pcm = makeTestSignal(24000);
  std::vector<RefJob> jobs;
  const std::vector<Config> configs = allConfigs(&jobs);
  std::vector<std::vector<uint8_t>> coded;
  std::vector<std::vector<int16_t>> reference;
  ASSERT_TRUE(ffmpegEncodeMany(pcm, jobs, &coded));
  ASSERT_TRUE(ffmpegDecodeMany(jobs, coded, &reference));
  for (size_t i = 0; i < configs.size(); ++i) {
    const Config& c = configs[i];
    SCOPED_TRACE(c.name());
    const std::vector<int16_t> ours = ourG726Decode(c.rate.rate, c.packing.packing, coded[i]);
    ASSERT_EQ(ours.size(), coded[i].size() * 8 / static_cast<size_t>(c.rate.codeSize));
    ASSERT_EQ(ours.size(), reference[i].size());
    size_t firstDiff = 0;
    while (firstDiff < ours.size() && ours[firstDiff] == reference[i][firstDiff]) ++firstDiff;
    EXPECT_EQ(firstDiff, ours.size()) << "first difference at sample " << firstDiff;
  }
}

TEST_F(G726Reference, EncoderIsBitExactWithFfmpegOn14BitInput) {
  // ffmpeg scales input by division (towards zero), we by an arithmetic shift
  // (towards minus infinity); on samples whose two low bits are clear the two
  // agree, so the whole coder must then produce the same bytes.
  std::vector<int16_t> pcm = makeTestSignal(24000);
  for (int16_t& s : pcm) s = static_cast<int16_t>(s & ~3);
  std::vector<RefJob> jobs;
  const std::vector<Config> configs = allConfigs(&jobs);
  std::vector<std::vector<uint8_t>> reference;
  ASSERT_TRUE(ffmpegEncodeMany(pcm, jobs, &reference));
  for (size_t i = 0; i < configs.size(); ++i) {
    const Config& c = configs[i];
    SCOPED_TRACE(c.name());
    const std::vector<uint8_t> ours = ourG726Encode(c.rate.rate, c.packing.packing, pcm);
    ASSERT_EQ(ours.size(), pcm.size() * static_cast<size_t>(c.rate.codeSize) / 8);
    ASSERT_GE(reference[i].size(), ours.size());
    reference[i].resize(ours.size());
    EXPECT_TRUE(ours == reference[i]);
  }
}

TEST_F(G726Reference, EncoderMatchesFfmpegQualityOnFull16BitInput) {
  // On arbitrary 16-bit input the two scalings differ for negative samples
  // that are not multiples of 4, so the code streams may part; both must then
  // decode (with ffmpeg) to the same quality within a small margin.
  const std::vector<int16_t> pcm = makeToneSignal(24000);
  std::vector<RefJob> jobs;
  const std::vector<Config> configs = allConfigs(&jobs);
  std::vector<std::vector<uint8_t>> coded;
  ASSERT_TRUE(ffmpegEncodeMany(pcm, jobs, &coded));
  const size_t n = configs.size();
  for (size_t i = 0; i < n; ++i) {
    jobs.push_back(jobs[i]);
    coded.push_back(ourG726Encode(configs[i].rate.rate, configs[i].packing.packing, pcm));
  }
  std::vector<std::vector<int16_t>> decoded;
  ASSERT_TRUE(ffmpegDecodeMany(jobs, coded, &decoded));
  for (size_t i = 0; i < n; ++i) {
    const Config& c = configs[i];
    SCOPED_TRACE(c.name());
    const double snrTheirs = snrDb(pcm, decoded[i]);
    const double snrOurs = snrDb(pcm, decoded[n + i]);
    std::printf("G.726 %s: SNR ours %.2f dB, ffmpeg %.2f dB\n", c.name().c_str(), snrOurs, snrTheirs);
    EXPECT_GT(snrOurs, snrTheirs - 0.5);
    EXPECT_GT(snrOurs, 5.0 * c.rate.codeSize);  // a working ADPCM, not noise
  }
}

TEST(G726, OneCodePerByteCarriesTheSameCodeWords) {
  const std::vector<int16_t> pcm = makeTestSignal(960);
  for (const RateCase& r : kRates) {
    const std::vector<uint8_t> packed = ourG726Encode(r.rate, kG726PackedMsbFirst, pcm);
    const std::vector<uint8_t> codes = ourG726Encode(r.rate, kG726OneCodePerByte, pcm);
    ASSERT_EQ(codes.size(), pcm.size());
    // Re-pack the single code words and compare.
    std::vector<uint8_t> repacked;
    uint32_t buffer = 0;
    int bits = 0;
    for (uint8_t c : codes) {
      ASSERT_LT(c, 1 << r.codeSize);
      buffer = (buffer << r.codeSize) | c;
      bits += r.codeSize;
      if (bits >= 8) {
        repacked.push_back(static_cast<uint8_t>(buffer >> (bits - 8)));
        bits -= 8;
      }
    }
    EXPECT_TRUE(repacked == packed) << r.rate;
    // And decoding one code per byte gives the same samples as the packed form.
    EXPECT_TRUE(ourG726Decode(r.rate, kG726OneCodePerByte, codes) ==
                ourG726Decode(r.rate, kG726PackedMsbFirst, packed));
  }
}
