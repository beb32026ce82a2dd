#pragma once

#include <cstdint>
#include <vector>

namespace qvmp4 {

// HEVCDecoderConfigurationRecord (version 1) with VPS, SPS and PPS arrays in
// the order their types first appear, array_completeness 1. `cut` as for AVC.
std::vector<uint8_t> qv_extra_data_h265(const std::vector<uint8_t>& keyFrame, bool cut);

}  // namespace qvmp4
