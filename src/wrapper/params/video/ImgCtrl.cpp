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
  if (root.size() == 0) {
    LogRefusal({"(root)", "no element"});
    return kSaveFailed;
  }
  const Json::Value& first = root[0];
  const bool modes = first.isObject() && first.isMember("mode") && !first["mode"].isNull();
  if (!modes && root.size() > 1) {
    Use(kKey);
    return SchemaPage::SaveAll(data);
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
