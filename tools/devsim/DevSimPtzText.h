// A readable summary of a PTZ command (MsgType 101) for the message log:
// the operation of its command code, start or stop, the channel and the
// command's arguments, so that a journey can find "ptz=up start ch=2" in the
// simulator's log.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace devsim {

// "up start ch=2 speed=50", "preset call ch=2 no=5", "cruise start ch=2
// line=1 time=3 speed=40", or "code 77 ch=2 words=..." for a code without
// a name. The body is the command's record of eleven little-endian u32 words
// (shorter bodies read as zeros).
std::string DescribePtz(uint16_t code, const std::vector<uint8_t>& body);

}  // namespace devsim
