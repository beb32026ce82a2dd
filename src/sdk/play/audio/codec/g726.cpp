/*
 * Converts between 16-bit linear samples and G.726 code words of 2 to 5 bits, packed into bytes.
 * g726_init picks the rate's tables and resets the state, which g726_encode and g726_decode then
 * advance one code word at a time. The encoder quantizes the gap between the sample and its
 * prediction, then runs decodeCode on its own code word, so both ends adapt from the codes alone
 * and stay in step. Predictor, scale factor and leftover bits carry over between calls, so each
 * stream and direction needs its own state and its data in order.
 */
#include "sdk/play/audio/codec/g726.h"

#include <climits>
#include <cstdlib>
#include <cstring>

// Per-rate tables of ITU-T G.726: quantizer decision levels (in the log
// domain, each one below the standard's threshold because the search counts
// levels strictly below the value), inverse quantizer outputs, scale-factor
// multipliers W(I) and transition values F(I), indexed by the whole code word.
struct g726_rate_tables {
  const int* decision;  // ends with INT_MAX
  const int16_t* reconstruct;
  const int16_t* multiplier;
  const uint8_t* transition;
};

namespace {

// In these tables a code word and its bitwise complement share an entry, because quantize forms a
// negative level by complementing the positive one.
const int kDecision16[] = {260, INT_MAX};
const int16_t kReconstruct16[] = {116, 365, 365, 116};
const int16_t kMultiplier16[] = {-22, 439, 439, -22};
const uint8_t kTransition16[] = {0, 7, 7, 0};

const int kDecision24[] = {7, 217, 330, INT_MAX};
// INT16_MIN keeps the sum in reconstruct negative whatever the scale factor, so the smallest level
// decodes to a zero difference.
const int16_t kReconstruct24[] = {INT16_MIN, 135, 273, 373, 373, 273, 135, INT16_MIN};
const int16_t kMultiplier24[] = {-4, 30, 137, 582, 582, 137, 30, -4};
const uint8_t kTransition24[] = {0, 1, 2, 7, 7, 2, 1, 0};

const int kDecision32[] = {-125, 79, 177, 245, 299, 348, 399, INT_MAX};
const int16_t kReconstruct32[] = {INT16_MIN, 4,   135, 213, 273, 323, 373, 425,
                                  425,       373, 323, 273, 213, 135, 4,   INT16_MIN};
const int16_t kMultiplier32[] = {-12, 18,  41,  64,  112, 198, 355, 1122,
                                 1122, 355, 198, 112, 64,  41,  18,  -12};
const uint8_t kTransition32[] = {0, 0, 0, 1, 1, 1, 3, 7, 7, 3, 1, 1, 1, 0, 0, 0};

const int kDecision40[] = {-122, -16, 67,  138, 197, 249, 297, 338,
                           377,  412, 444, 474, 501, 527, 552, INT_MAX};
const int16_t kReconstruct40[] = {INT16_MIN, -66, 28,  104, 169, 224, 274, 318, 358, 395, 429,
                                  459,       488, 514, 539, 566, 566, 539, 514, 488, 459, 429,
                                  395,       358, 318, 274, 224, 169, 104, 28,  -66, INT16_MIN};
const int16_t kMultiplier40[] = {14,  14,  24,  39,  40,  41,  58,  100, 141, 179, 219,
                                 280, 358, 440, 529, 696, 696, 529, 440, 358, 280, 219,
                                 179, 141, 100, 58,  41,  40,  39,  24,  14,  14};
const uint8_t kTransition40[] = {0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 2, 3, 4, 5, 6, 6,
                                 6, 6, 5, 4, 3, 2, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0};

// Indexed by code size minus 2.
const g726_rate_tables kTables[4] = {
    {kDecision16, kReconstruct16, kMultiplier16, kTransition16},
    {kDecision24, kReconstruct24, kMultiplier24, kTransition24},
    {kDecision32, kReconstruct32, kMultiplier32, kTransition32},
    {kDecision40, kReconstruct40, kMultiplier40, kTransition40},
};

int clampInt(int v, int lo, int hi) { return v < lo ? lo : (v > hi ? hi : v); }

// Position of the highest set bit (0 for 0 and 1).
int log2Floor(unsigned v) { return 31 - __builtin_clz(v | 1u); }

// Zero counts as positive; decodeCode tests for zero first where it needs a 0.
int signOf(int v) { return v < 0 ? -1 : 1; }

g726_float toFloat(int v) {
  g726_float f;
  f.sign = v < 0 ? 1 : 0;
  const unsigned magnitude = static_cast<unsigned>(v < 0 ? -v : v);
  f.exp = static_cast<uint8_t>(magnitude ? log2Floor(magnitude) + 1 : 0);
  // Scales the magnitude to a 6-bit mantissa of 32 to 63: 100 has exponent 7 and mantissa 6400 >>
  // 7 = 50, and 50 / 64 * 128 = 100. Zero gets mantissa 32 with exponent 0.
  f.mant = static_cast<uint8_t>(magnitude ? (magnitude << 6) >> f.exp : 1 << 5);
  return f;
}

// FMULT of the standard: product of a predictor coefficient and a past value.
int floatMultiply(const g726_float& x, const g726_float& y) {
  const int exp = x.exp + y.exp;
  int product = ((x.mant * y.mant) + 0x30) >> 4;
  // The result is roughly the product divided by 2048: 4096 times 100 gives 206. With the >> 2 on
  // the coefficients and the final halving in decodeCode, a stored coefficient of 16384 therefore
  // stands for 1.0.
  product = exp > 19 ? product << (exp - 19) : product >> (19 - exp);
  // The standard's word width: the product is a 16-bit value.
  return static_cast<int16_t>((x.sign ^ y.sign) ? -product : product);
}

// Adaptive quantizer: difference signal -> code word (before masking).
int quantize(const g726_state_t* s, int difference) {
  const bool negative = difference < 0;
  const unsigned magnitude = static_cast<unsigned>(negative ? -difference : difference);
  const int exp = log2Floor(magnitude);
  // Base-2 logarithm in steps of 1/128, less the scale factor. At 32 kbit/s just after a reset (y
  // = 544), a difference of 10 gives 3 * 128 + 32 - 136 = 280, which is above four decision
  // levels, so level becomes 4.
  const int logMagnitude =
      ((exp << 7) + static_cast<int>(((magnitude << 7) >> exp) & 0x7F)) - (s->y >> 2);
  int level = 0;
  while (s->tables->decision[level] < INT_MAX && s->tables->decision[level] < logMagnitude) ++level;
  if (negative) level = ~level;
  // The all-zero code word is not sent at 24, 32 and 40 kbit/s: the smallest
  // positive level maps to the all-ones word.
  if (s->code_size != 2 && level == 0) level = 0xFF;
  return level;
}

// Inverse adaptive quantizer: code word -> magnitude of the quantized difference.
int reconstruct(const g726_state_t* s, int code) {
  // Reverses the logarithm in quantize. Level 4 from the example there gives 273 + 136 = 409, so
  // exponent 3 and mantissa 128 + 25 = 153, and (153 << 3) >> 7 = 9 stands in for the original 10.
  const int logValue = s->tables->reconstruct[code] + (s->y >> 2);
  const int exp = (logValue >> 7) & 0x0F;
  const int mantissa = (1 << 7) + (logValue & 0x7F);
  // 16-bit word: the largest outputs wrap, as in the reference coder.
  return logValue < 0 ? 0 : static_cast<int16_t>((mantissa << exp) >> 7);
}

// Decodes one code word and updates the predictor and quantizer state.
// Returns the reconstructed signal scaled to 16 bits.
int decodeCode(g726_state_t* s, int code) {
  const int negativeCode = code >> (s->code_size - 1);
  int dq = reconstruct(s, code);

  // Transition detector: a large difference while a tone is present.
  const int ylInt = s->yl >> 15;
  const int ylFrac = (s->yl >> 10) & 0x1F;
  // Turns the slow scale factor back into a linear size. After a reset yl = 34816 gives 1 and 2,
  // so the threshold is 34 << 1 = 68 and a magnitude above 51 passes the test below.
  const int threshold = (ylInt > 9) ? 0x1F << 10 : (0x20 + ylFrac) << ylInt;
  // Needs dq while it is still a magnitude, and td as the previous sample left it.
  const bool transition = (s->td == 1 && dq > ((3 * threshold) >> 2));

  if (negativeCode) dq = -dq;
  const int reconstructed = static_cast<int16_t>(s->se + dq);

  // Uses only the part of the estimate that comes from past differences (sez). Its sign, compared
  // with the two before it, steers the a coefficients; a zero sum leaves them only their decay.
  const int partial = s->sez + dq;
  const int pk0 = partial ? signOf(partial) : 0;
  const int dqSign = dq ? signOf(dq) : 0;
  const int pk1 = s->pk[0] ? -1 : 1;
  const int pk2 = s->pk[1] ? -1 : 1;
  if (transition) {
    s->a[0] = 0;
    s->a[1] = 0;
    for (int i = 0; i < 6; ++i) s->b[i] = 0;
  } else {
    // Reads a[0] before it is updated below.
    const int fa1 = clampInt((-s->a[0] * pk1 * pk0) >> 5, -256, 255);
    s->a[1] += 128 * pk0 * pk2 + fa1 - (s->a[1] >> 7);
    s->a[1] = clampInt(s->a[1], -12288, 12288);
    s->a[0] += 64 * 3 * pk0 * pk1 - (s->a[0] >> 8);
    // The limit depends on the new a[1], so a[1] must be updated and clamped first: a[1] = 12288
    // leaves a[0] only -3072 to 3072.
    s->a[0] = clampInt(s->a[0], -(15360 - s->a[1]), 15360 - s->a[1]);
    // Pairs the new difference with the six earlier ones, so it has to run before the history
    // shifts.
    for (int i = 0; i < 6; ++i) s->b[i] += 128 * dqSign * (s->dq[i].sign ? -1 : 1) - (s->b[i] >> 8);
  }

  s->pk[1] = s->pk[0];
  s->pk[0] = pk0 < 0 ? 1 : 0;
  s->sr[1] = s->sr[0];
  s->sr[0] = toFloat(reconstructed);
  for (int i = 5; i > 0; --i) s->dq[i] = s->dq[i - 1];
  s->dq[0] = toFloat(dq);
  s->dq[0].sign = static_cast<uint8_t>(negativeCode);  // the code's sign, also for a zero difference

  // Takes effect in the transition test of the next sample.
  s->td = s->a[1] < -11776;

  // Speed control.
  const int f = s->tables->transition[code];
  // Fast and slow averages of the transition value f, settling near 512 * f and 2048 * f, hence
  // the << 2 when they are compared. Shifting the negated value rounds away from zero, so small
  // remainders still decay to 0.
  s->dms += (f << 4) + ((-s->dms) >> 5);
  s->dml += (f << 4) + ((-s->dml) >> 7);
  if (transition) {
    s->ap = 256;
  } else {
    s->ap += (-s->ap) >> 4;
    // Pushes ap up towards 512 while the signal is quiet, tonal or changing; otherwise it decays
    // to 0.
    if (s->y <= 1535 || s->td || std::abs((s->dms << 2) - s->dml) >= (s->dml >> 3)) s->ap += 0x20;
  }

  // Scale factors.
  s->yu = clampInt(s->y + s->tables->multiplier[code] + ((-s->y) >> 5), 544, 5120);
  // Settles near 64 * yu, so yl >> 6 is on the same scale as yu and y.
  s->yl += s->yu + ((-s->yl) >> 6);
  const int al = (s->ap >= 256) ? 1 << 6 : s->ap >> 2;
  // Blends the two scale factors: al = 0 gives the slow yl >> 6, al = 64 the fast yu.
  s->y = (s->yl + (s->yu - (s->yl >> 6)) * al) >> 6;

  // Signal estimate for the next sample.
  s->se = 0;
  for (int i = 0; i < 6; ++i) s->se += floatMultiply(toFloat(s->b[i] >> 2), s->dq[i]);
  // Saved between the two loops, so that sez leaves out the a coefficients' share.
  s->sez = s->se >> 1;
  for (int i = 0; i < 2; ++i) s->se += floatMultiply(toFloat(s->a[i] >> 2), s->sr[i]);
  s->se >>= 1;

  return clampInt(reconstructed * 4, -0xFFFF, 0xFFFF);
}

int encodeSample(g726_state_t* s, int sample14) {
  // The mask cuts complemented levels and 0xFF down to the code width: at 4 bits, ~4 becomes 11
  // and 0xFF becomes 15.
  const int code = quantize(s, sample14 - s->se) & ((1 << s->code_size) - 1);
  // Called for its state update; the returned signal is not needed.
  decodeCode(s, code);
  return code;
}

void resetCoder(g726_state_t* s) {
  // 544 * 64, so the slow and fast scale factors start out equal.
  s->yl = 34816;
  s->yu = 544;
  s->y = 544;
  s->dms = 0;
  s->dml = 0;
  s->ap = 0;
  s->td = 0;
  s->se = 0;
  s->sez = 0;
  for (int i = 0; i < 2; ++i) {
    s->a[i] = 0;
    s->pk[i] = 0;
    s->sr[i] = g726_float{0, 0, 32};
  }
  for (int i = 0; i < 6; ++i) {
    s->b[i] = 0;
    s->dq[i] = g726_float{0, 0, 32};
  }
  s->bit_buffer = 0;
  s->bit_count = 0;
}

}  // namespace

int g726_code_size_for_rate(int rate) {
  switch (rate) {
    case 16000: return 2;
    case 24000: return 3;
    case 32000: return 4;
    case 40000: return 5;
    default: return 0;
  }
}

// Returns null for an unsupported rate, leaving a passed state untouched, or when allocation
// fails. With a null state the caller owns the new one and releases it with g726_free.
g726_state_t* g726_init(g726_state_t* state, int rate, int output_width, int packing) {
  const int codeSize = g726_code_size_for_rate(rate);
  if (codeSize == 0) return nullptr;
  if (state == nullptr) {
    state = static_cast<g726_state_t*>(std::calloc(1, sizeof(g726_state_t)));
    if (state == nullptr) return nullptr;
  }
  state->rate = rate;
  state->output_width = output_width;
  state->code_size = codeSize;
  state->packing = packing;
  state->tables = &kTables[codeSize - 2];
  state->encoder = encodeSample;
  state->decoder = decodeCode;
  resetCoder(state);
  return state;
}

int g726_release(g726_state_t*) { return 0; }

int g726_free(g726_state_t* state) {
  std::free(state);
  return 0;
}

// Returns the number of samples written, for which out must have room: packed input yields
// (leftover bits + 8 * length) / code size, so 5 bytes at 40 kbit/s give 8 samples.
int g726_decode(g726_state_t* s, void* out, const uint8_t* in, int length) {
  const int size = s->code_size;
  const uint32_t mask = (1u << size) - 1;
  int16_t* out16 = static_cast<int16_t*>(out);
  uint8_t* out8 = static_cast<uint8_t*>(out);
  int samples = 0;
  int pos = 0;
  for (;;) {
    int code;
    if (s->packing == kG726OneCodePerByte) {
      if (pos >= length) break;
      code = in[pos++] & static_cast<int>(mask);
    } else if (s->packing == kG726PackedMsbFirst) {
      // One byte is enough, since a code has at most 5 bits. If input runs out first, the unread
      // bits wait in the state for the next call.
      if (s->bit_count < size) {
        if (pos >= length) break;
        s->bit_buffer = (s->bit_buffer << 8) | in[pos++];
        s->bit_count += 8;
      }
      code = static_cast<int>((s->bit_buffer >> (s->bit_count - size)) & mask);
      s->bit_count -= size;
      s->bit_buffer &= (1u << s->bit_count) - 1;  // keep only unread bits
    } else {
      if (s->bit_count < size) {
        if (pos >= length) break;
        // Places the new byte above the unread bits, which are the older ones in this packing.
        s->bit_buffer |= static_cast<uint32_t>(in[pos++]) << s->bit_count;
        s->bit_count += 8;
      }
      code = static_cast<int>(s->bit_buffer & mask);
      s->bit_buffer >>= size;
      s->bit_count -= size;
    }
    const int sample = s->decoder(s, code);
    if (s->output_width == 0) {
      out16[samples] = static_cast<int16_t>(sample);
    } else {
      out8[samples] = static_cast<uint8_t>(sample);
    }
    ++samples;
  }
  return samples;
}

int g726_encode(g726_state_t* s, uint8_t* out, const int16_t* in, int count) {
  const int size = s->code_size;
  int bytes = 0;
  for (int i = 0; i < count; ++i) {
    // Drops to the 14-bit scale the coder works in; decodeCode multiplies by 4 on the way back.
    const int code = s->encoder(s, in[i] >> 2);
    if (s->packing == kG726OneCodePerByte) {
      out[bytes++] = static_cast<uint8_t>(code);
    } else if (s->packing == kG726PackedMsbFirst) {
      s->bit_buffer = (s->bit_buffer << size) | static_cast<uint32_t>(code);
      s->bit_count += size;
      // Fewer than 8 bits were pending and a code adds at most 5, so one byte per sample is the
      // most that can come out.
      if (s->bit_count >= 8) {
        out[bytes++] = static_cast<uint8_t>(s->bit_buffer >> (s->bit_count - 8));
        s->bit_count -= 8;
        s->bit_buffer &= (1u << s->bit_count) - 1;
      }
    } else {
      s->bit_buffer |= static_cast<uint32_t>(code) << s->bit_count;
      s->bit_count += size;
      if (s->bit_count >= 8) {
        out[bytes++] = static_cast<uint8_t>(s->bit_buffer & 0xFF);
        s->bit_buffer >>= 8;
        s->bit_count -= 8;
      }
    }
  }
  // Bits short of a full byte stay in the state: three samples at 24 kbit/s make 9 bits, so one
  // byte is returned and one bit waits for the next call.
  return bytes;
}
