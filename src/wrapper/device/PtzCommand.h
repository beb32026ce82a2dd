// PTZ commands of the application as the device takes them: the JSON of a
// command turned into the command code and the 44-byte parameter record
// (eleven 32-bit words) of the network SDK's PTZ call. Two families: the
// pan, tilt, zoom, focus, iris, preset and cruise commands, and the lens
// commands of motorised-lens cameras.
#pragma once

#include <cstdint>

namespace qvwrapper {

enum class PtzFamily { Classic, Lens };

struct PtzCommand {
  static constexpr int kWords = 11;
  uint32_t code = 0;
  uint32_t words[kWords] = {};  // 0 channel, 1-4 the command's arguments
  const char* kindName = "";    // "normal", "preset" or "cruise", for the log line
};

enum class PtzParse {
  Ok,
  BadJson,   // the text does not parse
  BadParam,  // unknown "ptz type" or operation, or a negative channel
};

// Text comparisons are exact and case-sensitive. A "flag" other than
// "start" and "stop" counts as "start" (classic) or as no action (lens).
PtzParse ParsePtzCommand(const char* json, PtzFamily family, PtzCommand& out);

}  // namespace qvwrapper
