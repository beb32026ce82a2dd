// Decoder configuration records for the video sample entry, built from the
// parameter sets in a copy of the first key frame (Annex B). Empty when none
// can be built; the samples carry their parameter sets either way.
#pragma once

#include <cstdint>
#include <vector>

namespace qvmp4 {

// AVCDecoderConfigurationRecord. `cut`: the copy ends inside the frame, so
// its last unit is incomplete and is not used.
std::vector<uint8_t> qv_extra_data_h264(const std::vector<uint8_t>& keyFrame, bool cut);

}  // namespace qvmp4
