// The IP camera search a recorder runs on request (main type 310, subtype
// 0, no body): the reply is the 408-byte record of every camera of the
// configuration's [found_camera N] sections, one after another.
#pragma once

#include <cstdint>
#include <vector>

#include "devsim/DevSimServiceConfig.h"

namespace devsim {

constexpr uint16_t kMsgTypeCameraSearch = 310;
constexpr uint32_t kFoundCameraBytes = 408;

std::vector<uint8_t> BuildCameraSearchReply(const std::vector<FoundCamera>& cameras);

}  // namespace devsim
