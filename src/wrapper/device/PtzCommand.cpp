/*
 * Turns a PTZ request in JSON into a command code and its argument words. ParsePtzCommand picks
 * the parser by family; that parser checks the type and operation and fills words[1] onward, and
 * the channel, common to both families, is written to words[0] afterwards. What a word means
 * depends on the type: words[2] is a speed for "normal" but a fixed number for "preset" and
 * "cruise".
 */
#include "wrapper/device/PtzCommand.h"

#include <json/json.h>

#include <cstring>
#include <string>

#include "wrapper/JsonText.h"

namespace qvwrapper {
namespace {

struct Operation {
  const char* text;
  uint32_t code;
  uint32_t direction;  // lens commands only
};

constexpr Operation kMoves[] = {
    {"up", 1, 0},          {"down", 2, 0},        {"left", 3, 0},        {"right", 4, 0},
    {"up left", 5, 0},     {"up right", 6, 0},    {"down left", 7, 0},   {"down right", 8, 0},
    {"zoom in", 11, 0},    {"zoom out", 12, 0},   {"focus near", 13, 0}, {"focus far", 14, 0},
    {"iris open", 15, 0},  {"iris close", 16, 0}, {"auto scan", 21, 0},  {"scan line", 51, 0},
};

constexpr Operation kPresets[] = {{"set", 91, 0}, {"clear", 92, 0}, {"call", 93, 0}};

// Opposite zoom and focus movements share a code and differ in the direction alone.
constexpr Operation kLens[] = {
    {"zoom out", 103, 0},      {"zoom in", 103, 1},        {"focus near", 104, 0}, {"focus far", 104, 1},
    {"zoom position", 101, 0}, {"focus position", 102, 0}, {"auto focus", 105, 0}, {"restore", 100, 0},
    {"refresh", 107, 0},
};

constexpr uint32_t kPresetArgument = 3;
constexpr uint32_t kCruiseArgument = 1;
constexpr uint32_t kCruiseCode = 51;
constexpr uint32_t kLensStop = 2;

template <size_t N>
const Operation* Find(const Operation (&table)[N], const std::string& text) {
  for (const Operation& op : table)
    if (text == op.text) return &op;
  return nullptr;
}

// Keeps the low 32 bits, so -1 becomes 4294967295; for the channel, the sign test in
// ParsePtzCommand turns that away.
uint32_t Word(const Json::Value& request, const char* key) {
  return static_cast<uint32_t>(JsonMemberInt(request, key));
}

// The stop flag of the classic family: 1 for "stop", 0 for anything else.
uint32_t StopFlag(const Json::Value& request) { return JsonMemberText(request, "flag") == "stop" ? 1 : 0; }

bool ParseClassic(const Json::Value& request, PtzCommand& out) {
  const std::string type = JsonMemberText(request, "ptz type");
  const std::string operation = JsonMemberText(request, "operation");
  if (type == "normal") {
    const Operation* op = Find(kMoves, operation);
    if (op == nullptr) return false;
    out.code = op->code;
    out.words[1] = StopFlag(request);
    out.words[2] = Word(request, "speed");
    out.kindName = "normal";
  } else if (type == "preset") {
    const Operation* op = Find(kPresets, operation);
    if (op == nullptr) return false;
    out.code = op->code;
    // The JSON counts presets from 0 and the command from 1: index 0 is sent as 1.
    out.words[1] = Word(request, "index") + 1;
    out.words[2] = kPresetArgument;
    out.kindName = "preset";
  } else if (type == "cruise") {
    // The operation text plays no part here. Code 51 is also "scan line" in kMoves, but there
    // words[2] carries the speed, which a cruise has in words[4].
    out.code = kCruiseCode;
    out.words[1] = StopFlag(request);
    out.words[2] = kCruiseArgument;
    out.words[3] = Word(request, "time");
    out.words[4] = Word(request, "speed");
    out.kindName = "cruise";
  } else {
    return false;
  }
  return true;
}

bool ParseLens(const Json::Value& request, PtzCommand& out) {
  if (JsonMemberText(request, "ptz type") != "normal") return false;
  const Operation* op = Find(kLens, JsonMemberText(request, "operation"));
  if (op == nullptr) return false;
  const std::string flag = JsonMemberText(request, "flag");
  out.code = op->code;
  // For "zoom in", "start" gives 1, "stop" gives 2 and any other flag 0, which is the same word
  // that "zoom out" sends for "start".
  out.words[1] = flag == "start" ? op->direction : flag == "stop" ? kLensStop : 0;
  out.words[2] = Word(request, "speed");
  out.kindName = "normal";
  return true;
}

}  // namespace

PtzParse ParsePtzCommand(const char* json, PtzFamily family, PtzCommand& out) {
  out = PtzCommand{};
  Json::Value request;
  if (!ParseJsonText(json, request)) return PtzParse::BadJson;
  if (!(family == PtzFamily::Classic ? ParseClassic(request, out) : ParseLens(request, out))) {
    out = PtzCommand{};
    return PtzParse::BadParam;
  }
  out.words[0] = Word(request, "channel");
  // Channels are unsigned on the wire; one that reads negative as a signed
  // 32-bit number names no channel.
  if (static_cast<int32_t>(out.words[0]) < 0) {
    // The parser has already filled in code and words, so they are cleared again and a refused
    // request leaves no half-made command behind.
    out = PtzCommand{};
    return PtzParse::BadParam;
  }
  return PtzParse::Ok;
}

}  // namespace qvwrapper
