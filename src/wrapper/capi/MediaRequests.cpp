/*
 * Turns JSON requests into the mode numbers and control records that the player takes. Texts are
 * looked up in tables built once, on first use, and CodeOf answers -1 for a text that is not
 * there, so no code in a table may be negative. The two fisheye functions look up the text before
 * they touch the record, so a caller may use the record only after a true answer.
 */
#include "wrapper/capi/MediaRequests.h"

#include <cstring>
#include <map>
#include <string>

#include "wrapper/JsonText.h"

namespace qvwrapper {

namespace {

// A number sent as text reads as 0, like a missing one. The isObject test comes first because a
// key lookup on an array or a text is an error in JsonCpp.
float MemberFloat(const Json::Value& object, const char* key) {
  const Json::Value& v = object.isObject() ? object[key] : Json::Value::nullSingleton();
  return v.isNumeric() ? v.asFloat() : 0.0f;
}

int CodeOf(const std::map<std::string, int>& table, const std::string& text) {
  const auto it = table.find(text);
  return it == table.end() ? -1 : it->second;
}

}  // namespace

int ProportionMode(const Json::Value& request) {
  static const std::map<std::string, int> kModes = {
      {"full window", 0}, {"picture proportion", 1}, {"4:3 proportion", 2}, {"16:9 proportion", 3}};
  const int mode = CodeOf(kModes, JsonMemberText(request, "proportion"));
  return mode < 0 ? 0 : mode;
}

bool FishMouseRequest(const Json::Value& request, _FISH_CONTROL_REQ_S_& out) {
  static const std::map<std::string, int> kEvents = {
      {"mouse move", FISH_POINTER_MOVE},
      {"mouse wheel", FISH_POINTER_WHEEL},
      {"mouse lbutton down", FISH_POINTER_LEFT_DOWN},
      {"mouse lbutton up", FISH_POINTER_LEFT_UP},
      {"mouse lbutton dbclick", FISH_POINTER_LEFT_DOUBLE_CLICK},
      {"mouse rbutton dbclick", FISH_POINTER_RIGHT_DOUBLE_CLICK},
  };
  const int code = CodeOf(kEvents, JsonMemberText(request, "mouse flag"));
  if (code < 0) return false;
  std::memset(&out, 0, sizeof out);
  out.s32Type = FISH_REQ_POINTER;
  out.s32Code = code;
  out.f32X = MemberFloat(request, "mouse x");
  out.f32Y = MemberFloat(request, "mouse y");
  const float delta = MemberFloat(request, "mouse delta");
  // The delta travels as the raw bytes of a float at the start of szData; the memset above leaves
  // the rest of that array zero.
  std::memcpy(out.szData, &delta, sizeof delta);
  return true;
}

bool FishPtzRequest(const Json::Value& request, _FISH_CONTROL_REQ_S_& out) {
  static const std::map<std::string, int> kOperations = {
      {"left", FISH_MOVE_LEFT},
      {"right", FISH_MOVE_RIGHT},
      {"up", FISH_MOVE_UP},
      {"down", FISH_MOVE_DOWN},
      {"up left", FISH_MOVE_UP_LEFT},
      {"up right", FISH_MOVE_UP_RIGHT},
      {"down left", FISH_MOVE_DOWN_LEFT},
      {"down right", FISH_MOVE_DOWN_RIGHT},
      {"zoom in", FISH_MOVE_ZOOM_IN},
      {"zoom out", FISH_MOVE_ZOOM_OUT},
      {"auto scan", FISH_MOVE_AUTO_SCAN},
  };
  const std::string operation = JsonMemberText(request, "operation");
  const int code = CodeOf(kOperations, operation);
  if (code < 0) return false;
  std::memset(&out, 0, sizeof out);
  out.s32Type = FISH_REQ_PTZ;
  out.s32Code = code;
  // The cast comes before the division to keep the fraction: a speed of 5 gives 0.5, where whole
  // numbers would give 0.
  out.f32X = static_cast<float>(JsonMemberInt(request, "speed")) / 10.0f;
  out.f32Y = operation == "zoom in" ? 1.0f : operation == "zoom out" ? -1.0f : 0.0f;
  out.szData[0] = JsonMemberText(request, "flag") == "start" ? 1 : 0;
  return true;
}

}  // namespace qvwrapper
