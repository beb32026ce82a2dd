/*
 * Builds the HEVC decoder configuration from the VPS, SPS and PPS units of an Annex B key frame.
 * Each unit is stripped of emulation prevention bytes and parsed bit by bit, and its values are
 * merged into one HevcRecord. The units themselves are kept as pointers and copied into the output
 * unchanged. Much of the parsing only moves the reader forward, because a later field can be found
 * only after the preceding variable-length ones have been read.
 */
#include "sdk/play/record/mp4/HevcConfigRecord.h"

#include <algorithm>
#include <cstring>

#include "sdk/play/record/mp4/BeBytes.h"
#include "sdk/play/record/mp4/BitReader.h"
#include "sdk/play/record/mp4/NalFraming.h"

namespace qvmp4 {

namespace {

enum : int { kNalVps = 32, kNalSps = 33, kNalPps = 34 };
constexpr uint32_t kMaxSpatialSegmentation = 4096;

struct NalArray {
  int type;
  // These point into the caller's key frame and are valid only while it is.
  std::vector<std::pair<const uint8_t*, size_t>> units;
};

// Starting values suit the merging: all ones for fields combined by AND, zero for maxima, and one
// above the permitted range for the minimum, which also marks that no value was seen.
struct HevcRecord {
  uint8_t profileSpace = 0;
  uint8_t tier = 0;
  uint8_t profileIdc = 0;
  uint32_t compatibility = 0xFFFFFFFFu;
  uint64_t constraints = 0xFFFFFFFFFFFFull;
  uint8_t level = 0;
  uint32_t minSpatialSegmentation = kMaxSpatialSegmentation + 1;
  uint8_t parallelismType = 0;
  uint8_t chromaFormat = 0;
  uint8_t bitDepthLumaMinus8 = 0;
  uint8_t bitDepthChromaMinus8 = 0;
  uint8_t numTemporalLayers = 0;
  uint8_t temporalIdNested = 0;
  std::vector<NalArray> arrays;
};

void ProfileTierLevel(BitReader& b, uint32_t maxSubLayersMinus1, HevcRecord& r) {
  const uint8_t space = static_cast<uint8_t>(b.u(2));
  const uint8_t tier = static_cast<uint8_t>(b.u(1));
  const uint8_t profile = static_cast<uint8_t>(b.u(5));
  const uint32_t compatibility = b.u(32);
  const uint64_t constraints = b.u64(48);
  const uint8_t level = static_cast<uint8_t>(b.u(8));
  r.profileSpace = space;
  // Levels are comparable only within a tier, so a higher tier replaces the level: tier 0 level
  // 120 followed by tier 1 level 93 gives 93. r.tier must be updated after this test.
  if (r.tier < tier)
    r.level = level;
  else
    r.level = std::max(r.level, level);
  r.tier = std::max(r.tier, tier);
  r.profileIdc = std::max(r.profileIdc, profile);
  r.compatibility &= compatibility;
  r.constraints &= constraints;

  // maxSubLayersMinus1 comes from three bits, so it is at most 7 and fits these arrays.
  bool profilePresent[8] = {}, levelPresent[8] = {};
  for (uint32_t i = 0; i < maxSubLayersMinus1; ++i) {
    profilePresent[i] = b.flag();
    levelPresent[i] = b.flag();
  }
  if (maxSubLayersMinus1 > 0)
    for (uint32_t i = maxSubLayersMinus1; i < 8; ++i) b.skip(2);
  // The flags for the sub-layers come first and are padded to eight pairs; with two sub-layers,
  // six pairs are skipped. The optional data follows in the same order.
  for (uint32_t i = 0; i < maxSubLayersMinus1; ++i) {
    if (profilePresent[i]) b.skip(88);
    if (levelPresent[i]) b.skip(8);
  }
}

// Expects the reader just after the two-byte NAL header, and stops once the profile data is read.
bool ParseVps(BitReader& b, HevcRecord& r) {
  b.skip(12);
  const uint32_t maxSubLayersMinus1 = b.u(3);
  r.numTemporalLayers = static_cast<uint8_t>(std::max<uint32_t>(r.numTemporalLayers, maxSubLayersMinus1 + 1));
  b.skip(17);
  ProfileTierLevel(b, maxSubLayersMinus1, r);
  return !b.error();
}

void ScalingListData(BitReader& b) {
  for (int sizeId = 0; sizeId < 4; ++sizeId) {
    // The largest size has only matrices 0 and 3, hence the step of 3.
    for (int matrixId = 0; matrixId < 6; matrixId += (sizeId == 3) ? 3 : 1) {
      if (!b.flag()) {
        b.ue();  // scaling_list_pred_matrix_id_delta
      } else {
        // Gives 16 coefficients for the smallest size and 64 for the others. The values are read
        // only to get past them.
        const int coefficients = std::min(64, 1 << (4 + (sizeId << 1)));
        if (sizeId > 1) b.se();
        for (int i = 0; i < coefficients; ++i) b.se();
      }
    }
  }
}

// Steps over one short-term reference picture set and records its number of pictures, which the
// next set needs if it is predicted from this one.
bool StRefPicSet(BitReader& b, uint32_t index, uint32_t count, uint32_t* numDeltaPocs) {
  if (index && b.flag()) {  // inter_ref_pic_set_prediction_flag
    if (index >= count) return false;
    b.skip(1);  // delta_rps_sign
    b.ue();     // abs_delta_rps_minus1
    numDeltaPocs[index] = 0;
    // A predicted set has one entry more than its predecessor has pictures: 3 pictures mean 4
    // entries. The second flag is present only when the first is 0.
    for (uint32_t i = 0; i <= numDeltaPocs[index - 1]; ++i) {
      const bool used = b.flag();
      const bool useDelta = used ? false : b.flag();
      if (used || useDelta) ++numDeltaPocs[index];
      if (b.error()) return false;
    }
  } else {
    const uint32_t negative = b.ue();
    const uint32_t positive = b.ue();
    // Each picture takes at least two bits, so a count the remaining data cannot hold is refused
    // before the loop. The sum is made in 64 bits so that it cannot wrap.
    if ((uint64_t(negative) + positive) * 2 > b.left()) return false;
    numDeltaPocs[index] = negative + positive;
    for (uint32_t i = 0; i < negative + positive; ++i) {
      b.ue();
      b.skip(1);
    }
  }
  return !b.error();
}

void SubLayerHrd(BitReader& b, uint32_t cpbCntMinus1, bool subPicParams) {
  for (uint32_t i = 0; i <= cpbCntMinus1; ++i) {
    b.ue();
    b.ue();
    if (subPicParams) {
      b.ue();
      b.ue();
    }
    b.skip(1);
  }
}

bool HrdParameters(BitReader& b, bool commonInfo, uint32_t maxSubLayersMinus1) {
  bool nal = false, vcl = false, subPic = false;
  if (commonInfo) {
    nal = b.flag();
    vcl = b.flag();
    if (nal || vcl) {
      subPic = b.flag();
      if (subPic) b.skip(19);
      b.skip(8);
      if (subPic) b.skip(4);
      b.skip(15);
    }
  }
  for (uint32_t i = 0; i <= maxSubLayersMinus1; ++i) {
    const bool generalFixed = b.flag();
    // A fixed general rate implies this flag, which then has no bit in the stream.
    const bool withinCvsFixed = generalFixed ? true : b.flag();
    bool lowDelay = false;
    if (withinCvsFixed)
      b.ue();
    else
      lowDelay = b.flag();
    uint32_t cpbCntMinus1 = 0;
    if (!lowDelay) {
      cpbCntMinus1 = b.ue();
      // Limits the loops in SubLayerHrd to 32 entries.
      if (cpbCntMinus1 > 31) return false;
    }
    if (nal) SubLayerHrd(b, cpbCntMinus1, subPic);
    if (vcl) SubLayerHrd(b, cpbCntMinus1, subPic);
    if (b.error()) return false;
  }
  return true;
}

bool Vui(BitReader& b, uint32_t maxSubLayersMinus1, HevcRecord& r) {
  // The 8-bit ratio is read only if the flag is set, and 255 announces an explicit width and
  // height of 16 bits each.
  if (b.flag() && b.u(8) == 255) b.skip(32);  // aspect ratio
  if (b.flag()) b.skip(1);                     // overscan
  if (b.flag()) {                              // video signal type
    b.skip(4);
    if (b.flag()) b.skip(24);
  }
  if (b.flag()) {  // chroma location
    b.ue();
    b.ue();
  }
  b.skip(3);
  if (b.flag()) {  // default display window
    for (int i = 0; i < 4; ++i) b.ue();
  }
  if (b.flag()) {  // timing info
    b.skip(64);
    if (b.flag()) b.ue();
    if (b.flag() && !HrdParameters(b, true, maxSubLayersMinus1)) return false;
  }
  if (b.flag()) {  // bitstream restriction
    b.skip(3);
    const uint32_t segmentation = b.ue();
    // The smallest value over the SPS units is kept, so the record claims no more than each of
    // them provides.
    r.minSpatialSegmentation = std::min(r.minSpatialSegmentation, segmentation);
    for (int i = 0; i < 4; ++i) b.ue();
  }
  return !b.error();
}

// Takes chroma format and bit depths on the way, then continues through the reference picture sets
// to reach the segmentation value in the VUI. A misread field would shift those after it.
bool ParseSps(BitReader& b, HevcRecord& r) {
  b.skip(4);
  const uint32_t maxSubLayersMinus1 = b.u(3);
  r.numTemporalLayers = static_cast<uint8_t>(std::max<uint32_t>(r.numTemporalLayers, maxSubLayersMinus1 + 1));
  r.temporalIdNested = static_cast<uint8_t>(b.u(1));
  ProfileTierLevel(b, maxSubLayersMinus1, r);
  b.ue();  // sps_seq_parameter_set_id
  r.chromaFormat = static_cast<uint8_t>(b.ue() & 3);
  if (r.chromaFormat == 3) b.skip(1);
  b.ue();  // width
  b.ue();  // height
  if (b.flag()) {
    for (int i = 0; i < 4; ++i) b.ue();
  }
  r.bitDepthLumaMinus8 = static_cast<uint8_t>(b.ue() & 7);
  r.bitDepthChromaMinus8 = static_cast<uint8_t>(b.ue() & 7);
  const uint32_t log2MaxPocLsb = b.ue() + 4;
  const bool orderingInfo = b.flag();
  // Without the flag, only the highest sub-layer has a triple: for maxSubLayersMinus1 = 2 that is
  // one triple instead of three.
  for (uint32_t i = orderingInfo ? 0 : maxSubLayersMinus1; i <= maxSubLayersMinus1; ++i) {
    b.ue();
    b.ue();
    b.ue();
  }
  for (int i = 0; i < 6; ++i) b.ue();
  // The second flag exists only when the first is set; the short-circuit keeps the reader in step.
  if (b.flag() && b.flag()) ScalingListData(b);
  b.skip(2);  // amp, SAO
  if (b.flag()) {  // PCM
    b.skip(8);
    b.ue();
    b.ue();
    b.skip(1);
  }
  const uint32_t shortTermSets = b.ue();
  // The array below has 64 places, one for each permitted set.
  if (shortTermSets > 64 || b.error()) return false;
  uint32_t numDeltaPocs[64] = {};
  for (uint32_t i = 0; i < shortTermSets; ++i)
    if (!StRefPicSet(b, i, shortTermSets, numDeltaPocs)) return false;
  if (b.flag()) {  // long-term reference pictures
    const uint32_t longTerm = b.ue();
    if (longTerm > 31) return false;
    // Each picture has a POC value of log2MaxPocLsb bits and one flag, so 9 bits when that length
    // is 8.
    for (uint32_t i = 0; i < longTerm; ++i) b.skip(uint64_t(std::min<uint32_t>(log2MaxPocLsb, 32)) + 1);
  }
  b.skip(2);  // temporal MVP, strong intra smoothing
  if (b.flag() && !Vui(b, maxSubLayersMinus1, r)) return false;
  return !b.error();
}

// Reads as far as the tiles and wavefront flags. parallelismType is overwritten, so the last PPS
// decides it.
bool ParsePps(BitReader& b, HevcRecord& r) {
  b.ue();
  b.ue();
  b.skip(7);
  b.ue();
  b.ue();
  b.se();
  b.skip(2);
  if (b.flag()) b.ue();  // diff_cu_qp_delta_depth
  b.se();
  b.se();
  b.skip(4);
  const bool tiles = b.flag();
  const bool sync = b.flag();
  if (sync && tiles)
    r.parallelismType = 0;
  else if (sync)
    r.parallelismType = 3;
  else if (tiles)
    r.parallelismType = 2;
  else
    r.parallelismType = 1;
  return !b.error();
}

}  // namespace

std::vector<uint8_t> qv_extra_data_h265(const std::vector<uint8_t>& keyFrame, bool cut) {
  if (keyFrame.size() < 4 || find_start_code(keyFrame.data(), keyFrame.data() + keyFrame.size()) != keyFrame.data())
    return {};
  HevcRecord r;
  bool ok = true;
  // Only the parameter sets go into the record: SEI units are per picture,
  // and a cut copy would carry a broken one.
  for_each_nal_unit(keyFrame.data(), keyFrame.size(), cut, [&](const uint8_t* unit, size_t size) {
    // After a failed unit the remaining ones are ignored, and the result is empty.
    if (!ok || size < 2) return;
    const int type = (unit[0] >> 1) & 0x3F;
    if (type != kNalVps && type != kNalSps && type != kNalPps) return;
    const std::vector<uint8_t> rbsp = nal_to_rbsp(unit, size, 2);
    // The slack of 32 bytes lets a slightly short unit read as zeros instead of failing.
    BitReader b(rbsp.data(), rbsp.size(), 32);
    b.skip(16);
    auto array = std::find_if(r.arrays.begin(), r.arrays.end(), [type](const NalArray& a) { return a.type == type; });
    if (array == r.arrays.end()) {
      r.arrays.push_back({type, {}});
      array = r.arrays.end() - 1;
    }
    // The original unit is stored, not the stripped copy, because the record carries NAL units
    // with their emulation prevention bytes.
    array->units.emplace_back(unit, size);
    if (type == kNalVps)
      ok = ParseVps(b, r);
    else if (type == kNalSps)
      ok = ParseSps(b, r);
    else
      ok = ParsePps(b, r);
  });
  if (!ok) return {};
  size_t vps = 0, sps = 0, pps = 0;
  for (const NalArray& a : r.arrays) {
    if (a.type == kNalVps) vps += a.units.size();
    if (a.type == kNalSps) sps += a.units.size();
    if (a.type == kNalPps) pps += a.units.size();
    for (const auto& unit : a.units)
      if (unit.second > 65535) return {};
  }
  // At least one unit of each kind is required; the upper limits are the numbers of ids each kind
  // can have.
  if (vps < 1 || vps > 16 || sps < 1 || sps > 32 || pps < 1 || pps > 256) return {};
  // 4097 remains when no SPS gave a value, and becomes 0 for unknown. The next line depends on
  // this, as the parallelism type says nothing without a segmentation value.
  if (r.minSpatialSegmentation > kMaxSpatialSegmentation) r.minSpatialSegmentation = 0;
  if (r.minSpatialSegmentation == 0) r.parallelismType = 0;

  BeWriter w;
  w.U8(1);
  // Two bits, one bit and five bits share this byte: space 0, tier 1 and profile 2 give 0x22.
  w.U8(static_cast<uint8_t>((r.profileSpace << 6) | (r.tier << 5) | r.profileIdc));
  w.U32(r.compatibility);
  // The 48 constraint bits are written as the upper 32, then the lower 16.
  w.U32(static_cast<uint32_t>(r.constraints >> 16));
  w.U16(static_cast<uint16_t>(r.constraints));
  w.U8(r.level);
  // The value takes the low 12 bits; the four above are reserved ones.
  w.U16(static_cast<uint16_t>(0xF000 | r.minSpatialSegmentation));
  w.U8(static_cast<uint8_t>(0xFC | r.parallelismType));
  w.U8(static_cast<uint8_t>(0xFC | r.chromaFormat));
  w.U8(static_cast<uint8_t>(0xF8 | r.bitDepthLumaMinus8));
  w.U8(static_cast<uint8_t>(0xF8 | r.bitDepthChromaMinus8));
  w.U16(0);  // avgFrameRate
  // constantFrameRate 0, numTemporalLayers, temporalIdNested, lengthSizeMinusOne 3
  w.U8(static_cast<uint8_t>(((r.numTemporalLayers & 7) << 3) | ((r.temporalIdNested & 1) << 2) | 3));
  w.U8(static_cast<uint8_t>(r.arrays.size()));
  for (const NalArray& a : r.arrays) {
    // The three kinds give A0, A1 and A2. Arrays follow the order in which their kinds first
    // appeared in the frame.
    w.U8(static_cast<uint8_t>(0x80 | a.type));  // array_completeness 1
    w.U16(static_cast<uint16_t>(a.units.size()));
    for (const auto& unit : a.units) {
      w.U16(static_cast<uint16_t>(unit.second));
      w.Bytes(unit.first, unit.second);
    }
  }
  return w.Take();
}

}  // namespace qvmp4
