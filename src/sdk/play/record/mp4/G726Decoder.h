// ITU-T G.726 ADPCM decoder (16, 24, 32, 40 kbit/s) to 16-bit linear PCM,
// for storing G.726 tracks of devices that pack code words least
// significant bits first as PCM in MP4 files.
#pragma once

#include <cstddef>
#include <cstdint>

namespace qvmp4 {

enum class G726Packing {
  kMsbFirst,  // code words packed from the most significant bits of each byte
  kLsbFirst,  // from the least significant bits
};

class G726Decoder {
 public:
  // codeBits 2..5; false for any other size.
  bool Init(int codeBits, G726Packing packing);
  // Decodes every whole code word of `in` (leftover bits carry to the next
  // call); returns the samples written to `out` (room for len * 8 / codeBits).
  size_t Decode(const uint8_t* in, size_t len, int16_t* out);
  int CodeBits() const { return m_codeBits; }

 private:
  int DecodeOne(int code);
  int PredictorZero() const;
  int PredictorPole() const;
  int StepSize() const;
  void Update(int y, int wi, int fi, int dq, int sr, int dqsez);

  int m_codeBits = 0;
  G726Packing m_packing = G726Packing::kMsbFirst;
  uint32_t m_bitBuffer = 0;
  int m_bitCount = 0;

  // Predictor and quantizer state (reset values of the standard).
  int32_t m_yl = 34816;
  int16_t m_yu = 544;
  int16_t m_dms = 0, m_dml = 0, m_ap = 0;
  int16_t m_a[2] = {};
  int16_t m_b[6] = {};
  int16_t m_pk[2] = {};
  int16_t m_dq[6] = {32, 32, 32, 32, 32, 32};
  int16_t m_sr[2] = {32, 32};
  int8_t m_td = 0;
};

}  // namespace qvmp4
