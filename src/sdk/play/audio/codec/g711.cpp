#include "sdk/play/audio/codec/g711.h"

#include <array>
#include <cstdlib>

namespace {

constexpr int kMuLawBias = 132;      // 0x84, added to the magnitude before the segment search
constexpr int kMuLawMaxBiased = 0x7FFF;

int highestBit(unsigned v) {
  int n = -1;
  while (v != 0) {
    v >>= 1;
    ++n;
  }
  return n;
}

// Conversion between the laws keeps the sign and maps each code's value to
// the code of the other law whose decoded value is nearest (the smaller
// magnitude on a tie), which keeps the conversion error smallest.
struct TranscodeTables {
  std::array<uint8_t, 256> aToU{};
  std::array<uint8_t, 256> uToA{};
  TranscodeTables() {
    // Positive codes of each law in rising order of magnitude.
    std::array<int, 128> aValues{};
    std::array<int, 128> uValues{};
    for (int index = 0; index < 128; ++index) {
      aValues[index] = g711_alaw_decode(static_cast<uint8_t>((index ^ 0x55) | 0x80));
      uValues[index] = g711_ulaw_decode(static_cast<uint8_t>(~index | 0x80));
    }
    for (int code = 0; code < 256; ++code) {
      const int aIndex = (code ^ 0x55) & 0x7F;
      const int uIndex = (~code) & 0x7F;
      const int toU = nearestIndex(uValues, aValues[aIndex]);
      const int toA = nearestIndex(aValues, uValues[uIndex]);
      const int sign = code & 0x80;  // set for positive codes in both laws
      aToU[code] = static_cast<uint8_t>((~toU & 0x7F) | sign);
      uToA[code] = static_cast<uint8_t>(((toA ^ 0x55) & 0x7F) | sign);
    }
  }

  static int nearestIndex(const std::array<int, 128>& values, int target) {
    int best = 0;
    for (int i = 1; i < 128; ++i) {
      if (std::abs(values[i] - target) < std::abs(values[best] - target)) best = i;
    }
    return best;
  }
};

const TranscodeTables& transcodeTables() {
  static const TranscodeTables tables;
  return tables;
}

}  // namespace

int16_t g711_alaw_decode(uint8_t code) {
  const int a = code ^ 0x55;
  const int mantissa = a & 0x0F;
  const int segment = (a >> 4) & 0x07;
  int magnitude;
  if (segment == 0) {
    magnitude = (2 * mantissa + 1) << 3;
  } else {
    magnitude = (2 * mantissa + 33) << (segment + 2);
  }
  return static_cast<int16_t>((a & 0x80) ? magnitude : -magnitude);
}

int16_t g711_ulaw_decode(uint8_t code) {
  const int u = static_cast<uint8_t>(~code);
  int t = ((u & 0x0F) << 3) + kMuLawBias;
  t <<= (u >> 4) & 0x07;
  return static_cast<int16_t>((u & 0x80) ? (kMuLawBias - t) : (t - kMuLawBias));
}

uint8_t g711_alaw_encode(int16_t sample) {
  // 13-bit magnitude; negative values use the one's complement so that -1
  // falls into the smallest negative interval.
  int mask;
  int magnitude;
  if (sample >= 0) {
    mask = 0xD5;
    magnitude = sample >> 3;
  } else {
    mask = 0x55;
    magnitude = (~sample) >> 3;
  }
  // Segment 0 and 1 share the step; segment n >= 1 holds magnitudes up to 2^(n+5) - 1.
  int segment = highestBit(static_cast<unsigned>(magnitude)) - 4;
  if (segment < 0) segment = 0;
  int code;
  if (segment >= 8) {
    code = 0x7F;
  } else if (segment < 2) {
    code = (segment << 4) | ((magnitude >> 1) & 0x0F);
  } else {
    code = (segment << 4) | ((magnitude >> segment) & 0x0F);
  }
  return static_cast<uint8_t>(code ^ mask);
}

uint8_t g711_ulaw_encode(int16_t sample) {
  int mask;
  int magnitude;
  if (sample < 0) {
    mask = 0x7F;
    magnitude = -static_cast<int>(sample);
  } else {
    mask = 0xFF;
    magnitude = sample;
  }
  magnitude += kMuLawBias;
  if (magnitude > kMuLawMaxBiased) return static_cast<uint8_t>(0x7F ^ mask);
  const int segment = highestBit(static_cast<unsigned>(magnitude)) - 7;  // bias keeps bit 7 set
  const int code = (segment << 4) | ((magnitude >> (segment + 3)) & 0x0F);
  return static_cast<uint8_t>(code ^ mask);
}

uint8_t alaw_to_ulaw(uint8_t code) { return transcodeTables().aToU[code]; }
uint8_t ulaw_to_alaw(uint8_t code) { return transcodeTables().uToA[code]; }

g711_state_t* g711_init(g711_state_t* state, int law) {
  if (state == nullptr) {
    state = static_cast<g711_state_t*>(std::malloc(sizeof(g711_state_t)));
    if (state == nullptr) return nullptr;
  }
  state->law = law;
  return state;
}

int g711_release(g711_state_t*) { return 0; }

int g711_free(g711_state_t* state) {
  std::free(state);
  return 0;
}

unsigned g711_decode(g711_state_t* state, int16_t* out, const uint8_t* in, unsigned count) {
  if (state->law == kG711ALaw) {
    for (unsigned i = 0; i < count; ++i) out[i] = g711_alaw_decode(in[i]);
  } else {
    for (unsigned i = 0; i < count; ++i) out[i] = g711_ulaw_decode(in[i]);
  }
  return count;
}

unsigned g711_encode(g711_state_t* state, uint8_t* out, const int16_t* in, unsigned count) {
  if (state->law == kG711ALaw) {
    for (unsigned i = 0; i < count; ++i) out[i] = g711_alaw_encode(in[i]);
  } else {
    for (unsigned i = 0; i < count; ++i) out[i] = g711_ulaw_encode(in[i]);
  }
  return count;
}

unsigned g711_transcode(g711_state_t* state, uint8_t* out, const uint8_t* in, unsigned count) {
  const TranscodeTables& t = transcodeTables();
  const std::array<uint8_t, 256>& table = (state->law == kG711ALaw) ? t.aToU : t.uToA;
  for (unsigned i = 0; i < count; ++i) out[i] = table[in[i]];
  return count;
}
