// JSON pieces that several session kinds share: the stream type names of
// their requests and the status texts they deliver.
#pragma once

#include <json/json.h>

#include <cstdint>
#include <string>

#include "wrapper/QVWrapperTypes.h"

namespace qvwrapper {

// "main stream" 0, "sub stream" 1, "mobile stream" 2 (exact names); any
// other text, the empty one included, 0.
uint8_t StreamTypeOfName(const std::string& name);
// The stream type named by the request's "stream type".
uint8_t StreamTypeOfRequest(const Json::Value& request);

// {"status": text} written as text.
std::string StatusJson(const char* status);
// {"channel": channel, "status": text} written as text.
std::string ChannelStatusJson(uint32_t channel, const char* status);

// Calls the receiver with the text unless either is missing or the text is
// empty.
void DeliverText(qv_json_callback callback, void* user, const std::string& text);

}  // namespace qvwrapper
