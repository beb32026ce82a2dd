/*
 * Turns packed ADPCM code words into PCM samples. Decode cuts the input into codes and hands each
 * to DecodeOne, which predicts the signal from past samples, scales the coded difference by the
 * current step size and adds the two. Update then adapts the predictor and the step size for the
 * next code. As each sample depends on this state, a stream must pass through one decoder in
 * order, after a successful Init.
 */
#include "sdk/play/record/mp4/G726Decoder.h"

#include <cstdlib>

namespace qvmp4 {

namespace {

const int kPower2[15] = {1, 2, 4, 8, 0x10, 0x20, 0x40, 0x80, 0x100, 0x200, 0x400, 0x800, 0x1000, 0x2000, 0x4000};

// Counts the leading table entries not above value. With kPower2 this is the bit length: 5 gives
// 3, and 0 gives 0.
int Quan(int value, const int* table, int size) {
  int i = 0;
  while (i < size && value >= table[i]) ++i;
  return i;
}

// Multiplies a predictor coefficient by a value in the 4-bit exponent,
// 6-bit mantissa format of the standard.
int FMult(int an, int srn) {
  // srn holds the mantissa in bits 0 to 5 and the exponent in bits 6 to 9. For an = 4096 and srn =
  // 498 (the value 100, exponent 7, mantissa 50), the product has exponent 1 and mantissa 103,
  // giving 206. That is twice the value for a coefficient of one, which is why DecodeOne halves
  // its sums.
  const int16_t anmag = static_cast<int16_t>(an > 0 ? an : ((-an) & 0x1FFF));
  const int16_t anexp = static_cast<int16_t>(Quan(anmag, kPower2, 15) - 6);
  const int16_t anmant =
      static_cast<int16_t>(anmag == 0 ? 32 : (anexp >= 0 ? anmag >> anexp : anmag << -anexp));
  const int16_t wanexp = static_cast<int16_t>(anexp + ((srn >> 6) & 0xF) - 13);
  const int16_t wanmant = static_cast<int16_t>((anmant * (srn & 077) + 0x30) >> 4);
  const int16_t retval =
      static_cast<int16_t>(wanexp >= 0 ? ((wanmant << wanexp) & 0x7FFF) : (wanmant >> -wanexp));
  return ((an ^ srn) < 0) ? -retval : retval;
}

// Adds the step size to the code's logarithm and converts back to linear. With dqln 273 and y 544
// the sum is 409: exponent 3, fraction 25, result 9. A negative result is the magnitude less
// 0x8000, so callers get the magnitude with & 0x7FFF, and a zero can still carry a sign.
int Reconstruct(bool sign, int dqln, int y) {
  const int16_t dql = static_cast<int16_t>(dqln + (y >> 2));
  if (dql < 0) return sign ? -0x8000 : 0;
  const int16_t dex = static_cast<int16_t>((dql >> 7) & 15);
  const int16_t dqt = static_cast<int16_t>(128 + (dql & 127));
  const int16_t dq = static_cast<int16_t>((dqt << 7) >> (14 - dex));
  return sign ? (dq - 0x8000) : dq;
}

// Tables are indexed by the whole code, sign bit included. They are mirrored because complementing
// a code flips only its sign: 4-bit codes 1 and 14 share their entries.
struct RateTables {
  const int* dqln;
  const int* wi;
  const int* fi;
};

const int kDqln16[4] = {116, 365, 365, 116};
const int kWi16[4] = {-704, 14048, 14048, -704};
const int kFi16[4] = {0, 0xE00, 0xE00, 0};

const int kDqln24[8] = {-2048, 135, 273, 373, 373, 273, 135, -2048};
const int kWi24[8] = {-128, 960, 4384, 18624, 18624, 4384, 960, -128};
const int kFi24[8] = {0, 0x200, 0x400, 0xE00, 0xE00, 0x400, 0x200, 0};

const int kDqln32[16] = {-2048, 4, 135, 213, 273, 323, 373, 425, 425, 373, 323, 273, 213, 135, 4, -2048};
const int kWi32[16] = {-384, 576, 1312, 2048, 3584, 6336, 11360, 35904,
                           35904, 11360, 6336, 3584, 2048, 1312, 576, -384};
const int kFi32[16] = {0, 0, 0, 0x200, 0x200, 0x200, 0x600, 0xE00, 0xE00, 0x600, 0x200, 0x200, 0x200, 0, 0, 0};

const int kDqln40[32] = {-2048, -66, 28, 104, 169, 224, 274, 318, 358, 395, 429, 459, 488, 514, 539, 566,
                             566, 539, 514, 488, 459, 429, 395, 358, 318, 274, 224, 169, 104, 28, -66, -2048};
const int kWi40[32] = {448, 448, 768, 1248, 1280, 1312, 1856, 3200, 4512, 5728, 7008, 8960, 11456, 14080, 16928,
                           22272, 22272, 16928, 14080, 11456, 8960, 7008, 5728, 4512, 3200, 1856, 1312, 1280, 1248,
                           768, 448, 448};
const int kFi40[32] = {0, 0, 0, 0, 0, 0x200, 0x200, 0x200, 0x200, 0x200, 0x400, 0x600, 0x800, 0xA00, 0xC00, 0xC00,
                           0xC00, 0xC00, 0xA00, 0x800, 0x600, 0x400, 0x200, 0x200, 0x200, 0x200, 0x200, 0, 0, 0, 0, 0};

RateTables TablesFor(int codeBits) {
  switch (codeBits) {
    case 2: return {kDqln16, kWi16, kFi16};
    case 3: return {kDqln24, kWi24, kFi24};
    case 4: return {kDqln32, kWi32, kFi32};
    default: return {kDqln40, kWi40, kFi40};
  }
}

}  // namespace

bool G726Decoder::Init(int codeBits, G726Packing packing) {
  // A refused size leaves the current state alone; an accepted one resets it, leftover input bits
  // included.
  if (codeBits < 2 || codeBits > 5) return false;
  *this = G726Decoder();
  m_codeBits = codeBits;
  m_packing = packing;
  return true;
}

int G726Decoder::PredictorZero() const {
  int sezi = FMult(m_b[0] >> 2, m_dq[0]);
  for (int i = 1; i < 6; ++i) sezi += FMult(m_b[i] >> 2, m_dq[i]);
  return sezi;
}

int G726Decoder::PredictorPole() const { return FMult(m_a[1] >> 2, m_sr[1]) + FMult(m_a[0] >> 2, m_sr[0]); }

int G726Decoder::StepSize() const {
  // Below 256, m_ap blends the slow factor m_yl with the fast factor m_yu. With 544 slow, 1000
  // fast and m_ap 128, the result is 544 + (456 * 32 >> 6) = 772. The 0x3F for negative
  // differences makes the shift round toward zero.
  if (m_ap >= 256) return m_yu;
  int y = m_yl >> 6;
  const int dif = m_yu - y;
  const int al = m_ap >> 2;
  if (dif > 0)
    y += (dif * al) >> 6;
  else if (dif < 0)
    y += (dif * al + 0x3F) >> 6;
  return y;
}

// Adapts the state after a sample. The coefficient updates compare against the old signs and
// differences, so the histories may be shifted only after them.
void G726Decoder::Update(int y, int wi, int fi, int dq, int sr, int dqsez) {
  const int16_t pk0 = dqsez < 0 ? 1 : 0;
  int16_t mag = static_cast<int16_t>(dq & 0x7FFF);

  // Transition detector.
  const int16_t ylint = static_cast<int16_t>(m_yl >> 15);
  const int16_t ylfrac = static_cast<int16_t>((m_yl >> 10) & 0x1F);
  const int16_t thr1 = static_cast<int16_t>((32 + ylfrac) << ylint);
  const int16_t thr2 = static_cast<int16_t>(ylint > 9 ? 31 << 10 : thr1);
  // Three quarters of the threshold derived from m_yl. At the reset value 34816 the integer part
  // is 1 and the fraction 2, so thr1 is 68 and dqthr 51.
  const int16_t dqthr = static_cast<int16_t>((thr2 + (thr2 >> 1)) >> 1);
  const bool tr = m_td != 0 && mag > dqthr;

  // Quantizer scale factor adaptation.
  m_yu = static_cast<int16_t>(y + ((wi - y) >> 5));
  // Keeps the fast factor within 544 to 5120. The slow one below settles at 64 times this value,
  // hence the shift by 6 in StepSize.
  if (m_yu < 544)
    m_yu = 544;
  else if (m_yu > 5120)
    m_yu = 5120;
  m_yl += m_yu + ((-m_yl) >> 6);

  int16_t a2p = 0;
  // A transition after a detected tone clears the predictor, as its coefficients no longer suit
  // the signal.
  if (tr) {
    m_a[0] = m_a[1] = 0;
    for (int16_t& b : m_b) b = 0;
  } else {
    const int16_t pks1 = static_cast<int16_t>(pk0 ^ m_pk[0]);
    a2p = static_cast<int16_t>(m_a[1] - (m_a[1] >> 7));
    if (dqsez != 0) {
      const int16_t fa1 = pks1 ? m_a[0] : static_cast<int16_t>(-m_a[0]);
      if (fa1 < -8191)
        a2p = static_cast<int16_t>(a2p - 0x100);
      else if (fa1 > 8191)
        a2p = static_cast<int16_t>(a2p + 0xFF);
      else
        a2p = static_cast<int16_t>(a2p + (fa1 >> 5));
      // The bounds are offset by the step of 128, so the result stays within 12288 either way:
      // 12416 - 128 and 12160 + 128 both give 12288.
      if (pk0 ^ m_pk[1]) {
        if (a2p <= -12160)
          a2p = -12288;
        else if (a2p >= 12416)
          a2p = 12288;
        else
          a2p = static_cast<int16_t>(a2p - 0x80);
      } else if (a2p <= -12416) {
        a2p = -12288;
      } else if (a2p >= 12160) {
        a2p = 12288;
      } else {
        a2p = static_cast<int16_t>(a2p + 0x80);
      }
    }
    m_a[1] = a2p;
    m_a[0] = static_cast<int16_t>(m_a[0] - (m_a[0] >> 8));
    if (dqsez != 0) m_a[0] = static_cast<int16_t>(pks1 == 0 ? m_a[0] + 192 : m_a[0] - 192);
    // The room for the first pole coefficient depends on the second, so a2p must be final here.
    // With a2p at 12288, m_a[0] is held within 3072 of zero.
    const int16_t a1ul = static_cast<int16_t>(15360 - a2p);
    if (m_a[0] < -a1ul)
      m_a[0] = static_cast<int16_t>(-a1ul);
    else if (m_a[0] > a1ul)
      m_a[0] = a1ul;
    for (int i = 0; i < 6; ++i) {
      // Each coefficient leaks toward zero, more slowly for 5-bit codes, then moves by 128
      // according to whether the signs of dq and the older difference agree.
      m_b[i] = static_cast<int16_t>(m_b[i] - (m_codeBits == 5 ? (m_b[i] >> 9) : (m_b[i] >> 8)));
      if (dq & 0x7FFF) m_b[i] = static_cast<int16_t>(((dq ^ m_dq[i]) >= 0) ? m_b[i] + 128 : m_b[i] - 128);
    }
  }

  for (int i = 5; i > 0; --i) m_dq[i] = m_dq[i - 1];
  // Stores the difference in the format FMult expects: 100 becomes 7 * 64 + 50 = 498. Subtracting
  // 0x400 marks a negative value and leaves the low ten bits unchanged. Zero is stored with
  // mantissa 32.
  if (mag == 0) {
    m_dq[0] = static_cast<int16_t>(dq >= 0 ? 0x20 : 0xFC20);
  } else {
    const int16_t exp = static_cast<int16_t>(Quan(mag, kPower2, 15));
    m_dq[0] = static_cast<int16_t>(dq >= 0 ? (exp << 6) + ((mag << 6) >> exp)
                                           : (exp << 6) + ((mag << 6) >> exp) - 0x400);
  }

  m_sr[1] = m_sr[0];
  if (sr == 0) {
    m_sr[0] = 0x20;
  } else if (sr > 0) {
    const int16_t exp = static_cast<int16_t>(Quan(sr, kPower2, 15));
    m_sr[0] = static_cast<int16_t>((exp << 6) + ((sr << 6) >> exp));
  } else if (sr > -32768) {
    mag = static_cast<int16_t>(-sr);
    const int16_t exp = static_cast<int16_t>(Quan(mag, kPower2, 15));
    m_sr[0] = static_cast<int16_t>((exp << 6) + ((mag << 6) >> exp) - 0x400);
  } else {
    // -32768 has no positive 16-bit counterpart, so it cannot take the branch above.
    m_sr[0] = static_cast<int16_t>(0xFC20);
  }

  m_pk[1] = m_pk[0];
  m_pk[0] = pk0;

  // Tone detector and adaptation speed control.
  if (tr)
    m_td = 0;
  else
    m_td = a2p < -11776 ? 1 : 0;
  m_dms = static_cast<int16_t>(m_dms + ((fi - m_dms) >> 5));
  m_dml = static_cast<int16_t>(m_dml + (((fi << 2) - m_dml) >> 7));
  // m_ap rises toward 0x200 while the signal is changing and decays toward 0 while it is steady.
  // The long average m_dml is kept at four times the scale of m_dms, hence the shift in the
  // comparison.
  if (tr)
    m_ap = 256;
  else if (y < 1536 || m_td == 1 || std::abs((m_dms << 2) - m_dml) >= (m_dml >> 3))
    m_ap = static_cast<int16_t>(m_ap + ((0x200 - m_ap) >> 4));
  else
    m_ap = static_cast<int16_t>(m_ap + ((-m_ap) >> 4));
}

int G726Decoder::DecodeOne(int code) {
  const RateTables t = TablesFor(m_codeBits);
  const int mask = (1 << m_codeBits) - 1;
  code &= mask;
  // The accumulators are 16-bit two's complement (modulo 2^16).
  const int16_t sezi = static_cast<int16_t>(PredictorZero());
  const int16_t sez = static_cast<int16_t>(sezi >> 1);
  const int16_t sei = static_cast<int16_t>(sezi + PredictorPole());
  const int16_t se = static_cast<int16_t>(sei >> 1);
  const int y = StepSize();
  const int dq = Reconstruct((code & (1 << (m_codeBits - 1))) != 0, t.dqln[code], y);
  // A negative dq is offset by 0x8000, so its magnitude is taken out and subtracted.
  const int16_t sr = static_cast<int16_t>(dq < 0 ? se - (dq & 0x7FFF) : se + dq);
  const int16_t dqsez = static_cast<int16_t>(sr - se + sez);
  Update(y, t.wi[code], t.fi[code], dq, sr, dqsez);
  return sr * 4;  // 14-bit signal to 16 bits
}

size_t G726Decoder::Decode(const uint8_t* in, size_t len, int16_t* out) {
  if (m_codeBits == 0) return 0;
  size_t produced = 0;
  size_t next = 0;
  for (;;) {
    // One byte is enough to refill, since codes have at most 5 bits. With 5-bit codes, the first
    // byte gives one code and leaves 3 bits; the second makes 11, which gives two codes and leaves
    // 1.
    if (m_bitCount < m_codeBits) {
      if (next >= len) break;
      if (m_packing == G726Packing::kMsbFirst)
        m_bitBuffer = (m_bitBuffer << 8) | in[next++];
      else
        m_bitBuffer |= uint32_t(in[next++]) << m_bitCount;
      m_bitCount += 8;
    }
    int code;
    if (m_packing == G726Packing::kMsbFirst) {
      code = static_cast<int>((m_bitBuffer >> (m_bitCount - m_codeBits)) & ((1u << m_codeBits) - 1));
    } else {
      code = static_cast<int>(m_bitBuffer & ((1u << m_codeBits) - 1));
      m_bitBuffer >>= m_codeBits;
    }
    m_bitCount -= m_codeBits;
    // Drops the bits already used; the other packing has shifted them out above.
    if (m_packing == G726Packing::kMsbFirst) m_bitBuffer &= (1u << m_bitCount) - 1;
    out[produced++] = static_cast<int16_t>(DecodeOne(code));
  }
  return produced;
}

}  // namespace qvmp4
