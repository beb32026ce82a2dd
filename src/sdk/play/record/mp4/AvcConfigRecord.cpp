/*
 * Builds the H.264 decoder configuration from the parameter sets found in an Annex B key frame.
 * The frame is scanned once for its SPS and PPS, which are copied with their lengths into a
 * big-endian record. For profiles that need it, the SPS is also parsed for chroma format and bit
 * depths, which follow at the end.
 */
#include "sdk/play/record/mp4/AvcConfigRecord.h"

#include "sdk/play/record/mp4/BeBytes.h"
#include "sdk/play/record/mp4/BitReader.h"
#include "sdk/play/record/mp4/NalFraming.h"

namespace qvmp4 {

namespace {

// The defaults mean 4:2:0 with 8-bit samples and stand when the profile carries no such fields in
// its SPS.
struct AvcFormat {
  uint32_t chromaFormat = 1;
  uint32_t bitDepthLuma = 8;
  uint32_t bitDepthChroma = 8;
};

bool IsHighProfile(uint8_t profile) {
  switch (profile) {
    case 100: case 110: case 122: case 244: case 44: case 83:
    case 86: case 118: case 128: case 138: case 139: case 134:
      return true;
    default:
      return false;
  }
}

// Chroma format and bit depths from an SPS (NAL header included).
bool ParseFormat(const uint8_t* sps, size_t size, AvcFormat* format) {
  // Starts after the one-byte NAL header, so the first byte read is the profile. The caller has
  // already made sure of at least 4 bytes.
  const std::vector<uint8_t> rbsp = nal_to_rbsp(sps + 1, size - 1, 0);
  BitReader bits(rbsp.data(), rbsp.size());
  const uint8_t profile = static_cast<uint8_t>(bits.u(8));
  bits.skip(16);  // constraint flags, reserved bits, level
  bits.ue();      // seq_parameter_set_id
  if (IsHighProfile(profile)) {
    format->chromaFormat = bits.ue();
    if (format->chromaFormat == 3) bits.skip(1);
    format->bitDepthLuma = bits.ue() + 8;
    format->bitDepthChroma = bits.ue() + 8;
  }
  // The limits match the record's fields: two bits for chroma format, three for a depth less 8.
  return !bits.error() && format->chromaFormat <= 3 && format->bitDepthLuma <= 15 && format->bitDepthChroma <= 15;
}

}  // namespace

std::vector<uint8_t> qv_extra_data_h264(const std::vector<uint8_t>& keyFrame, bool cut) {
  if (keyFrame.size() < 4 || find_start_code(keyFrame.data(), keyFrame.data() + keyFrame.size()) != keyFrame.data())
    return {};
  const uint8_t* sps = nullptr;
  size_t spsSize = 0;
  const uint8_t* pps = nullptr;
  size_t ppsSize = 0;
  // Later units replace earlier ones, so the last SPS and the last PPS are used. The pointers
  // refer into keyFrame.
  for_each_nal_unit(keyFrame.data(), keyFrame.size(), cut, [&](const uint8_t* unit, size_t size) {
    if (size == 0) return;
    const int type = unit[0] & 0x1F;
    if (type == 7) {
      sps = unit;
      spsSize = size;
    } else if (type == 8) {
      pps = unit;
      ppsSize = size;
    }
  });
  // Three bytes after the SPS header are read below, and both lengths must fit 16 bits.
  if (!sps || !pps || ppsSize > 65535 || spsSize < 4 || spsSize > 65535) return {};

  BeWriter w;
  w.U8(1);
  w.U8(sps[1]);
  w.U8(sps[2]);
  w.U8(sps[3]);
  w.U8(0xFF);  // 4-byte lengths
  w.U8(0xE1);  // one SPS
  w.U16(static_cast<uint16_t>(spsSize));
  w.Bytes(sps, spsSize);
  w.U8(1);
  w.U16(static_cast<uint16_t>(ppsSize));
  w.Bytes(pps, ppsSize);
  // Profiles other than Baseline, Main and Extended carry chroma format and
  // bit depths (ISO/IEC 14496-15).
  const uint8_t profile = sps[1];
  AvcFormat format;
  // If parsing fails, the record is still returned, without these four bytes.
  if (profile != 66 && profile != 77 && profile != 88 && ParseFormat(sps, spsSize, &format)) {
    // For 4:2:0 at 8 bits the three bytes are FD, F8, F8: the reserved upper bits are ones.
    w.U8(static_cast<uint8_t>(0xFC | format.chromaFormat));
    w.U8(static_cast<uint8_t>(0xF8 | (format.bitDepthLuma - 8)));
    w.U8(static_cast<uint8_t>(0xF8 | (format.bitDepthChroma - 8)));
    w.U8(0);  // no SPS extensions
  }
  return w.Take();
}

}  // namespace qvmp4
