// The login response: the device information as one JSON object with every
// key always present (zeros and empty texts for an all-zero block).
#pragma once

#include <json/json.h>

#include "wrapper/report/DevInfo.h"

namespace qvwrapper {

Json::Value LoginResponseJson(const DevInfoBlock& block);

}  // namespace qvwrapper
