// A number of a device record as a JSON value of the record's signedness.
#pragma once

#include <json/json.h>

#include <cstdint>

namespace qvwrapper {

inline Json::Value UintJson(uint32_t v) { return Json::Value(static_cast<Json::UInt>(v)); }
inline Json::Value IntJson(int v) { return Json::Value(v); }

}  // namespace qvwrapper
