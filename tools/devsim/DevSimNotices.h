// Reports the device pushes besides alarms and status tables: record and
// disk status, name and parameter changes, lens and fisheye state, upgrade
// progress, custom reports and the like. The simulator builds each as a
// zeroed record of the subtype's size with the current time in its time
// field; a test fills the other fields with raw writes.
#pragma once

#include <cstdint>
#include <vector>

#include "devsim/DevSimConfig.h"

namespace devsim {

// The record size of a notice subtype (alarm subtypes: the device's alarm
// record form), or 0 for a subtype the simulator does not build.
size_t NoticeRecordBytes(const DevSimConfig& cfg, uint16_t subType);
// Empty for a subtype the simulator does not build.
std::vector<uint8_t> BuildNotice(const DevSimConfig& cfg, uint16_t subType, const std::vector<DevInfoPatch>& fields);

}  // namespace devsim
