#include "wrapper/params/video/AlarmEncode.h"

#include "sdk/base/QvLog.h"
#include "wrapper/JsonText.h"

namespace qvwrapper {

namespace {

constexpr const char* kAlarmStream = "AlarmStream";

}  // namespace

std::string AlarmEncode::QueryAll(bool defaults) {
  ParamCache alarms, mains;
  Use(kKey);
  int result = ReadAll(defaults, alarms);
  if (result != kSdkFailed && result != kSdkNoRight) {
    Use(kMainMessage);
    result = ReadAll(defaults, mains);
    Use(kKey);
  }
  if (result == kSdkFailed) return kErr;
  if (result == kSdkNoRight) return kNoRight;
  if (mains.items.size() != alarms.items.size()) {
    QvLogWrite(QV_LOG_WARNING, "param page %d (%s): %zu event-stream blocks but %zu main-stream blocks", kKey,
               schema().className, alarms.items.size(), mains.items.size());
    return kErr;
  }
  ParamCodecContext context;
  context.clearSecrets = clear_secrets();
  Json::Value answer(Json::arrayValue);
  for (uint32_t i = 0; i < mains.items.size(); ++i) {
    Json::Value element = ItemToJson(mains.items[i], i, context);
    element[kAlarmStream] = ItemToJson(alarms.items[i], i, context);
    answer.append(std::move(element));
  }
  return WriteFastJsonText(answer);
}

int AlarmEncode::SaveAll(const std::string& data) {
  Json::Value root;
  if (data == "null" || !ParseJsonText(data.c_str(), root) || !root.isArray()) {
    LogRefusal({"(text)", "not an array"});
    return kSaveFailed;
  }
  // Both streams' blocks must have been read, or neither is sent.
  for (uint32_t message : {uint32_t(kKey), kMainMessage}) {
    if (!Caches().Acquire(message)->valid) {
      LogRefusal({"(page)", "no query of both streams since the device's login"});
      return kSaveFailed;
    }
  }
  Json::Value mains(Json::arrayValue), alarms(Json::arrayValue);
  for (Json::Value& element : root) {
    if (!element.isObject()) {
      LogRefusal({"(element)", "not an object"});
      return kSaveFailed;
    }
    Json::Value alarm;
    element.removeMember(kAlarmStream, &alarm);
    alarms.append(std::move(alarm));
    mains.append(std::move(element));
  }
  Use(kKey);
  const int alarm = SaveParsed(alarms);
  if (alarm != kSaveDone) return alarm;
  Use(kMainMessage);
  const int main = SaveParsed(mains);
  Use(kKey);
  return main;
}

}  // namespace qvwrapper
