#include "wrapper/params/video/AlarmEncode.h"

#include "sdk/base/QvLog.h"
#include "wrapper/JsonText.h"

namespace qvwrapper {

namespace {

constexpr const char* kAlarmStream = "AlarmStream";

}  // namespace

std::string AlarmEncode::QueryAll(bool defaults) {
  Use(kKey);
  const std::string alarm = SchemaPage::QueryAll(defaults);
  if (alarm == kErr || alarm == kNoRight) return alarm;
  Use(kMainMessage);
  const std::string main = SchemaPage::QueryAll(defaults);
  Use(kKey);
  if (main == kErr || main == kNoRight) return main;
  Json::Value mains, alarms;
  if (!ParseJsonText(main.c_str(), mains) || !ParseJsonText(alarm.c_str(), alarms)) return kErr;
  if (mains.size() != alarms.size()) {
    QvLogWrite(QV_LOG_WARNING, "param page %d (%s): %u event-stream blocks but %u main-stream blocks", kKey,
               schema().className, alarms.size(), mains.size());
    return kErr;
  }
  for (Json::ArrayIndex i = 0; i < mains.size(); ++i) mains[i][kAlarmStream] = alarms[i];
  return WriteFastJsonText(mains);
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
  for (const Json::Value& element : root) {
    if (!element.isObject()) {
      LogRefusal({"(element)", "not an object"});
      return kSaveFailed;
    }
    Json::Value main = element;
    main.removeMember(kAlarmStream);
    mains.append(main);
    alarms.append(element[kAlarmStream]);
  }
  Use(kKey);
  const int alarm = SchemaPage::SaveAll(WriteFastJsonText(alarms));
  if (alarm != kSaveDone) return alarm;
  Use(kMainMessage);
  const int main = SchemaPage::SaveAll(WriteFastJsonText(mains));
  Use(kKey);
  return main;
}

}  // namespace qvwrapper
