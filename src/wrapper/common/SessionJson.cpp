/*
 * Reads stream type names out of requests and builds the small status texts, which DeliverText
 * hands to a receiver.
 */
#include "wrapper/common/SessionJson.h"

#include "wrapper/JsonText.h"

namespace qvwrapper {

uint8_t StreamTypeOfName(const std::string& name) {
  if (name == "sub stream") return 1;
  if (name == "mobile stream") return 2;
  return 0;
}

uint8_t StreamTypeOfRequest(const Json::Value& request) {
  // A missing member reads as an empty text and so gives 0, the main stream.
  return StreamTypeOfName(JsonMemberText(request, "stream type"));
}

std::string StatusJson(const char* status) {
  Json::Value value(Json::objectValue);
  value["status"] = status;
  return WriteJsonText(value);
}

std::string ChannelStatusJson(uint32_t channel, const char* status) {
  Json::Value value(Json::objectValue);
  value["channel"] = Json::UInt(channel);
  value["status"] = status;
  return WriteJsonText(value);
}

void DeliverText(qv_json_callback callback, void* user, const std::string& text) {
  // The pointer leads into the caller's string, so it holds only as long as that string does.
  if (callback != nullptr && !text.empty()) callback(text.c_str(), user);
}

}  // namespace qvwrapper
