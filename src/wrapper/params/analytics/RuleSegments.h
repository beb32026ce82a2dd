// The segments of the rule pages' geometry ("RuleLine", "RuleRect": records
// of four signed 16-bit coordinates x1, y1, x2, y2) as the answer shows
// them: a page normalises what the devices leave there on a copy of the
// block, then answers the copy (the cache keeps the device's bytes). A
// record's field is answered only when it lies wholly inside the block, and
// only then are its segments touched.
#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <vector>

#include "wrapper/param/ParamSchema.h"

namespace qvwrapper {

// One segment's coordinates, x1 y1 x2 y2, to change in place.
using SegmentFix = std::function<void(int16_t (&xy)[4])>;

// `block` with `fix` applied to each segment of the record fields named
// `keys`: the copy in `scratch` where a segment changed, else `block`.
const std::vector<uint8_t>& FixSegments(const std::vector<uint8_t>& block, const ParamField* fields,
                                        uint32_t count, std::initializer_list<const char*> keys,
                                        const SegmentFix& fix, std::vector<uint8_t>& scratch);

}  // namespace qvwrapper
