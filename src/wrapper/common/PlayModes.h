// The play modes that playback requests name in "operation type", and the
// remote playback's rules for them: which changes need the device to resend
// the stream, the speed code the device is asked for, and the player modes
// that carry a change out.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace qvwrapper {

// Normal-speed, fast (device may take part) and reverse modes; pause and
// single frame belong to none.
enum class ModeFamily { None, Normal, Fast, Reverse };

struct PlayModeRow {
  const char* name;
  int code;
  ModeFamily family;
  int playerMode;  // the player's speed; reverse rows also turn the direction
};

enum class ReverseModes { Excluded, Included };

// The row of an "operation type" text (compared exactly), or null. Local and
// synchronised playback have no reverse rows.
const PlayModeRow* FindPlayMode(const std::string& name, ReverseModes reverse);
const PlayModeRow* PlayModeOfCode(int code);

constexpr int kModeNormal = 1;
constexpr int kModePause = 3;
constexpr int kPlayerForward = 2;
constexpr int kPlayerBackward = 50;

// The speed code of the record-play request for a mode, by the device's
// playback capability (0, 1 or 2).
uint8_t SpeedCodeOf(int modeCode, int playbackCapability);

// Whether going from the current mode to the new one needs the device to
// resend the stream.
bool ModeChangeNeedsResend(int newMode, int currentMode, int playbackCapability);

// The player modes that switch the player to a mode, given whether it plays
// backwards now; `reverseActive` becomes the direction afterwards.
std::vector<int> PlayerModesFor(int modeCode, bool& reverseActive);

}  // namespace qvwrapper
