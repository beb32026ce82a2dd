// The JSON texts of the simulator's JSON channel, read and written with
// jsoncpp as a device does: a text that must be an object, and the compact
// form of a value.
#pragma once

#include <json/json.h>

#include <string>

namespace devsim {

// False when the text is no JSON or no object.
bool ParseJsonObject(const std::string& text, Json::Value& out);
std::string CompactJson(const Json::Value& value);

}  // namespace devsim
