// The two rights queries of the C interface, over the login response JSON
// of a device: whether the logged-in user may use a channel for a purpose
// (the channel masks of the device information), and whether the device or
// a channel offers a function (device type, capability keys, the channel's
// status record and the last all-status report).
#pragma once

#include <json/json.h>

#include <cstdint>
#include <string>

#include "wrapper/report/ChannelStatusRecords.h"

namespace qvwrapper {

// Channels with a right bit: 0-31 in the 32-bit masks, 32-287 in the
// 8-element arrays; a higher channel has no right.
constexpr uint64_t kRightChannels = 32 + 8 * 32;

// 1 or 0: "term" is "preview", "remote playback", "download" or "ptz";
// any other term, or a channel from kRightChannels on, gives 0.
int HasAuthority(const Json::Value& loginRsp, const std::string& term, uint64_t channel);

struct AbilitySources {
  const Json::Value& loginRsp;
  uint32_t deviceType;
  const ChannelStatusRecord& channelStatus;  // all zero when none is known
  uint16_t allStatusFaceFlags;               // the 16-bit value at 340 of the last all-status report
};

// 1 or 0 for the terms of the ability table; any other term gives 0.
int HasAbility(const AbilitySources& sources, const std::string& term);

}  // namespace qvwrapper
