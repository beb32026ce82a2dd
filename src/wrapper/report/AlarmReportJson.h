// JSON of the alarm record's reports: alarms, the channel state report and
// the video loss array.
#pragma once

#include <json/json.h>

#include <cstdint>

#include "wrapper/WireRecord.h"

namespace qvwrapper {

Json::Value AlarmReportJson(const WireView& record, bool longForm);
Json::Value StateReportJson(const WireView& record, bool longForm);
// One {"ch", "state"} per channel below channelCount whose mask bit is set
// (long form); null when there is none.
Json::Value VideoLossJson(const WireView& longRecord, uint32_t channelCount);

}  // namespace qvwrapper
