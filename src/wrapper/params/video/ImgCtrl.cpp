/*
 * Serves two messages through one page object: Use selects kKey or kModeMessage before the base
 * class reads or saves, and calls that chose the camera modes switch back to kKey before they
 * return. SaveAll looks at the first element to choose message and extent.
 */
#include "wrapper/params/video/ImgCtrl.h"

#include "wrapper/JsonText.h"

namespace qvwrapper {

std::string ImgCtrl::QueryAll(bool defaults) {
  Use(kKey);
  return SchemaPage::QueryAll(defaults);
}

std::string ImgCtrl::QueryAll(const std::string& data) {
  Json::Value request;
  if (!ParseJsonText(data.c_str(), request) || !request.isObject()) return kErr;
  Use(kModeMessage);
  const std::string answer = SchemaPage::QueryAll(request["isDefault"].asBool());
  Use(kKey);
  return answer;
}

std::string ImgCtrl::QueryOne(int channel) {
  Use(kKey);
  return SchemaPage::QueryOne(channel);
}

int ImgCtrl::SaveAll(const std::string& data) {
  Json::Value root;
  if (data == "null" || !ParseJsonText(data.c_str(), root)) {
    LogRefusal({"(text)", "does not parse"});
    return kSaveFailed;
  }
  if (!root.isArray()) {
    LogRefusal({"(root)", "not an array"});
    return kSaveFailed;
  }
  // No element is the whole page unchanged, as on every list page.
  const Json::Value& first = root.size() > 0 ? root[0] : Json::Value::null;
  const bool modes = first.isObject() && first.isMember("mode") && !first["mode"].isNull();
  // One element {"ch": 3} goes on to the single save of channel 3, two elements without "mode" are
  // saved by position here, and a first element with "mode" goes on however long the array is.
  if (!modes && root.size() != 1) {
    Use(kKey);
    return SaveParsed(root);
  }
  // An element without "ch" is the first channel's, as its position says.
  const Json::Value& ch = first.isObject() ? first["ch"] : Json::Value::null;
  if (!ch.isNull() && (!ch.isIntegral() || ch.isBool())) {
    LogRefusal({"ch", "not a channel"});
    return kSaveFailed;
  }
  Use(modes ? kModeMessage : kKey);
  const int result = SaveCachedItem(ch.isNull() ? 0 : ch.asInt64(), first);
  Use(kKey);
  return result;
}

}  // namespace qvwrapper
