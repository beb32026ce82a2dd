/*
 * Presents two device messages, the main streams and the event streams, as one list in which each
 * channel's element carries its event stream under "AlarmStream". The inherited reading and saving
 * act on whichever message Use last selected, so each operation selects one, works, selects the
 * other, and ends on kKey again. Queries pair the blocks by index. Saves take the elements apart
 * and send the event streams first. Both directions have a direct path and one through
 * Json::Value, chosen by json_values().
 */
#include "wrapper/params/video/AlarmEncode.h"

#include <cstring>
#include <utility>

#include "sdk/base/QvLog.h"
#include "wrapper/JsonText.h"
#include "wrapper/param/ParamBlockText.h"

namespace qvwrapper {

namespace {

constexpr const char* kAlarmStream = "AlarmStream";

}  // namespace

std::string AlarmEncode::QueryAll(bool defaults) {
  ParamCache alarms, mains;
  Use(kKey);
  int result = ReadAll(defaults, alarms);
  // The main streams are read only if the first read succeeded, so result holds the first failure
  // and one pair of tests below serves both reads.
  if (result != kSdkFailed && result != kSdkNoRight) {
    Use(kMainMessage);
    result = ReadAll(defaults, mains);
    Use(kKey);
  }
  if (result == kSdkFailed) return kErr;
  if (result == kSdkNoRight) return kNoRight;
  // Blocks are matched by position alone, so 4 against 3 would leave a channel without its
  // partner. AnswerText also relies on equal counts when it indexes alarms.
  if (mains.items.size() != alarms.items.size()) {
    QvLogWrite(QV_LOG_WARNING, "param page %d (%s): %zu event-stream blocks but %zu main-stream blocks", kKey,
               schema().className, alarms.items.size(), mains.items.size());
    return kErr;
  }
  ParamCodecContext context;
  context.clearSecrets = clear_secrets();
  if (!json_values()) return AnswerText(mains, alarms, context);
  Json::Value answer(Json::arrayValue);
  for (uint32_t i = 0; i < mains.items.size(); ++i) {
    Json::Value element = ItemToJson(mains.items[i], i, context);
    element[kAlarmStream] = ItemToJson(alarms.items[i], i, context);
    answer.append(std::move(element));
  }
  return WriteFastJsonText(answer);
}

std::string AlarmEncode::AnswerText(const ParamCache& mains, const ParamCache& alarms,
                                    const ParamCodecContext& context) const {
  // Written straight from the blocks: the bytes of the elements' values.
  const ParamFieldList fields = ItemFields();
  const char* ch = schema().withCh ? "ch" : nullptr;
  // The extra keys are named here and their writers passed to Write in the same order: first the
  // event stream, then the index. The two orders must stay in step.
  const ParamBlockText main(fields.fields, fields.count, kAlarmStream, ch);
  const ParamBlockText alarm(fields.fields, fields.count, ch);
  std::string text;
  FastJsonWriter out(text);
  out.Char('[');
  for (uint32_t i = 0; i < mains.items.size(); ++i) {
    if (i > 0) out.Char(',');
    const ParamBlockText::Extra index = [i](FastJsonWriter& w) { w.UInt(i); };
    // The lambda holds index and the loop's blocks by reference, so it is valid only within this
    // round, where main.Write calls it.
    const ParamBlockText::Extra stream = [&](FastJsonWriter& w) {
      alarm.Write(alarms.items[i].data(), alarms.items[i].size(), context, w, &index);
    };
    main.Write(mains.items[i].data(), mains.items[i].size(), context, out, &stream, &index);
  }
  out.Char(']');
  // Like JsonCpp's FastWriter, the answer ends with a newline.
  text.push_back('\n');
  return text;
}

int AlarmEncode::SaveAll(const std::string& data) {
  if (data != "null" && !json_values()) {
    ParamJsonTree tree;
    // A text the tree cannot parse is not refused yet: it falls through to the Json::Value parser
    // below.
    if (tree.Parse(data.c_str(), std::strlen(data.c_str()))) return SaveTree(tree.Root());
  }
  Json::Value root;
  if (data == "null" || !ParseJsonText(data.c_str(), root)) {
    LogRefusal({"(text)", "not an array"});
    return kSaveFailed;
  }
  return SaveValue(root);
}

bool AlarmEncode::BothStreamsRead() {
  // Both streams' blocks must have been read, or neither is sent.
  for (uint32_t message : {uint32_t(kKey), kMainMessage}) {
    // The lease is a temporary, released at the end of the condition, so none is held when the
    // saves begin.
    if (!Caches().Acquire(message)->valid) {
      LogRefusal({"(page)", "no query of both streams since the device's login"});
      return false;
    }
  }
  return true;
}

int AlarmEncode::SaveTree(const ParamJsonTree::Node& root) {
  if (!root.isArray()) {
    LogRefusal({"(text)", "not an array"});
    return kSaveFailed;
  }
  if (!BothStreamsRead()) return kSaveFailed;
  // All elements are checked before anything is sent; otherwise a bad last element could be found
  // after the event streams had gone out.
  for (const ParamJsonTree::Node& element : root) {
    if (!element.isObject()) {
      LogRefusal({"(element)", "not an object"});
      return kSaveFailed;
    }
  }
  // The event streams from each element's "AlarmStream"; the main streams
  // from the element itself, whose "AlarmStream" no main-stream key reads.
  Use(kKey);
  const int alarm = SaveWith([&](ParamCache& blocks, const ParamCodecContext& context, ParamFault& fault) {
    return ApplyElements(root, blocks, context, fault, kAlarmStream);
  });
  // The main streams are sent only once the device has taken the event streams; on this return
  // kKey is still selected.
  if (alarm != kSaveDone) return alarm;
  Use(kMainMessage);
  const int main = SaveWith([&](ParamCache& blocks, const ParamCodecContext& context, ParamFault& fault) {
    return ApplyElements(root, blocks, context, fault);
  });
  Use(kKey);
  return main;
}

// Consumes root: its elements are moved out, so the caller must not use them afterwards.
int AlarmEncode::SaveValue(Json::Value& root) {
  if (!root.isArray()) {
    LogRefusal({"(text)", "not an array"});
    return kSaveFailed;
  }
  if (!BothStreamsRead()) return kSaveFailed;
  Json::Value mains(Json::arrayValue), alarms(Json::arrayValue);
  for (Json::Value& element : root) {
    if (!element.isObject()) {
      LogRefusal({"(element)", "not an object"});
      return kSaveFailed;
    }
    Json::Value alarm;
    // An element without the key leaves alarm null, and that null is still appended, so entry i of
    // both lists belongs to the same channel.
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
