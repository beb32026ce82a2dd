// The G.726 decoder behind the MP4 writer, bit for bit against spandsp's
// ITU-conformant coder at every rate and packing.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "sdk/play/record/mp4/G726Decoder.h"

#ifdef QV_HAVE_SPANDSP
#include <spandsp.h>
#endif

using qvmp4::G726Decoder;
using qvmp4::G726Packing;

TEST(G726Decoder, MatchesTheReferenceCoderAtEveryRate) {
#ifndef QV_HAVE_SPANDSP
  GTEST_SKIP() << "spandsp not found";
#else
  // Four seconds of a gliding tone with a loud burst (drives the quantizer to its ends).
  std::vector<int16_t> pcm(32000);
  for (size_t i = 0; i < pcm.size(); ++i) {
    const double t = double(i) / 8000;
    const double amp = (i > 12000 && i < 14000) ? 0.98 : 0.3;
    pcm[i] = static_cast<int16_t>(32767 * amp * std::sin(2 * M_PI * (200 + 400 * t) * t));
  }
  for (int bits = 2; bits <= 5; ++bits) {
    for (G726Packing packing : {G726Packing::kMsbFirst, G726Packing::kLsbFirst}) {
      const int spPacking = packing == G726Packing::kMsbFirst ? G726_PACKING_LEFT : G726_PACKING_RIGHT;
      g726_state_t* encoder = g726_init(nullptr, bits * 8000, G726_ENCODING_LINEAR, spPacking);
      std::vector<uint8_t> code(pcm.size());
      const int codeBytes = g726_encode(encoder, code.data(), pcm.data(), static_cast<int>(pcm.size()));
      g726_free(encoder);
      g726_state_t* reference = g726_init(nullptr, bits * 8000, G726_ENCODING_LINEAR, spPacking);
      std::vector<int16_t> expected(pcm.size() + 8);
      const int expectedCount = g726_decode(reference, expected.data(), code.data(), codeBytes);
      g726_free(reference);

      G726Decoder decoder;
      ASSERT_TRUE(decoder.Init(bits, packing));
      std::vector<int16_t> got(pcm.size() + 8);
      // In two calls, so leftover bits carry over.
      size_t count = decoder.Decode(code.data(), 7, got.data());
      count += decoder.Decode(code.data() + 7, size_t(codeBytes) - 7, got.data() + count);
      ASSERT_EQ(int(count), expectedCount) << bits;
      for (size_t i = 0; i < count; ++i) ASSERT_EQ(got[i], expected[i]) << bits << " bits, sample " << i;
    }
  }
#endif
}

TEST(G726Decoder, RefusesOtherCodeWordSizes) {
  G726Decoder decoder;
  EXPECT_FALSE(decoder.Init(1, G726Packing::kLsbFirst));
  EXPECT_FALSE(decoder.Init(6, G726Packing::kLsbFirst));
  int16_t out[16];
  EXPECT_EQ(decoder.Decode(reinterpret_cast<const uint8_t*>("abc"), 3, out), 0u);
  ASSERT_TRUE(decoder.Init(5, G726Packing::kLsbFirst));
  EXPECT_EQ(decoder.Decode(reinterpret_cast<const uint8_t*>("abcde"), 5, out), 8u);
  EXPECT_EQ(decoder.Decode(reinterpret_cast<const uint8_t*>("abc"), 3, out), 4u);  // 4 bits stay
}
