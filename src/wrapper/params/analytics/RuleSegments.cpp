/*
 * Applies a page's fix to the coordinate segments inside a raw block, copying the block only if a
 * segment really changes. FixSegments picks record fields by name, CoordinatePlaces finds the four
 * coordinates in the record's schema, and each entry is then read, fixed and compared before
 * anything is written.
 */
#include "wrapper/params/analytics/RuleSegments.h"

#include <cstring>

#include "wrapper/WireRecord.h"
#include "wrapper/param/ParamCodecs.h"
#include "wrapper/param/ParamFieldBytes.h"

namespace qvwrapper {

namespace {

constexpr const char* kCoordinates[4] = {"x1", "y1", "x2", "y2"};

// The places of a segment record's four coordinates within an entry; false
// when the record is not such a segment.
bool CoordinatePlaces(const ParamField& record, uint32_t (&at)[4]) {
  for (int c = 0; c < 4; ++c) {
    const ParamField* found = nullptr;
    for (uint32_t k = 0; k < record.fieldCount; ++k)
      if (std::strcmp(record.fields[k].key, kCoordinates[c]) == 0) found = &record.fields[k];
    if (found == nullptr || found->codec != ParamCodec::I16 || found->array != ParamArray::None) return false;
    at[c] = found->at;
  }
  return true;
}

bool Named(const char* key, std::initializer_list<const char*> keys) {
  for (const char* k : keys)
    if (std::strcmp(key, k) == 0) return true;
  return false;
}

}  // namespace

const std::vector<uint8_t>& FixSegments(const std::vector<uint8_t>& block, const ParamField* fields,
                                        uint32_t count, std::initializer_list<const char*> keys,
                                        const SegmentFix& fix, std::vector<uint8_t>& scratch) {
  bool copied = false;
  for (uint32_t i = 0; i < count; ++i) {
    const ParamField& f = fields[i];
    uint32_t at[4];
    if (f.codec != ParamCodec::Record || !Named(f.key, keys) || !CoordinatePlaces(f, at)) continue;
    // The sum is taken in 64 bits so that it cannot wrap at 32, and a field reaching past the
    // block's end is skipped before its bytes are read.
    if (uint64_t(f.at) + ParamFieldExtent(f) > block.size()) continue;
    for (uint32_t e = 0; e < param_codecs::Entries(f); ++e) {
      const size_t entry = size_t(f.at) + param_codecs::EntryOffset(f, 0, e);
      int16_t xy[4];
      for (int c = 0; c < 4; ++c) xy[c] = int16_t(WireU16(block.data() + entry + at[c]));
      int16_t fixed[4] = {xy[0], xy[1], xy[2], xy[3]};
      fix(fixed);
      if (std::memcmp(fixed, xy, sizeof xy) == 0) continue;
      // Copied once, at the first change; assigning again would lose the segments already fixed in
      // scratch.
      if (!copied) {
        scratch = block;
        copied = true;
      }
      for (int c = 0; c < 4; ++c) WirePutU16(scratch.data() + entry + at[c], uint16_t(fixed[c]));
    }
  }
  // The result refers to one of the caller's two vectors, so both must outlive its use.
  return copied ? scratch : block;
}

}  // namespace qvwrapper
