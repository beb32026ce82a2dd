/*
 * Looks up rows of one fixed table, by request text or by mode code, and applies the remote
 * playback's rules to those codes. FindPlayMode gives the row whose code the other functions take;
 * FamilyOf and PlayerModesFor go back to the same table through PlayModeOfCode. Nothing is kept
 * between calls: the play direction lives with the caller and passes through `reverseActive`.
 */
#include "wrapper/common/PlayModes.h"

namespace qvwrapper {

namespace {

using F = ModeFamily;

// The first eleven rows are common to every playback; the reverse rows are
// the remote playback's only.
constexpr PlayModeRow kRows[] = {
    {"normal", 1, F::Normal, 1},
    {"pause", 3, F::None, 3},
    {"single frame", 48, F::None, 48},
    {"16 times slower", 7, F::Normal, 7},
    {"8 times slower", 6, F::Normal, 6},
    {"4 times slower", 5, F::Normal, 5},
    {"2 times slower", 4, F::Normal, 4},
    {"2 times faster", 16, F::Normal, 16},
    {"4 times faster", 17, F::Fast, 17},
    {"8 times faster", 18, F::Fast, 18},
    {"16 times faster", 19, F::Fast, 19},
    {"1 times reverse", 50, F::Reverse, 1},
    {"2 times reverse", 51, F::Reverse, 16},
    {"4 times reverse", 52, F::Reverse, 17},
    {"8 times reverse", 53, F::Reverse, 18},
    {"16 times reverse", 54, F::Reverse, 19},
};
// Must equal the number of rows in front of the first reverse row: a forward row added to the
// table needs this raised, or the last forward mode is no longer found with
// ReverseModes::Excluded.
constexpr size_t kForwardRows = 11;

ModeFamily FamilyOf(int code) {
  const PlayModeRow* row = PlayModeOfCode(code);
  return row != nullptr ? row->family : ModeFamily::None;
}

}  // namespace

const PlayModeRow* FindPlayMode(const std::string& name, ReverseModes reverse) {
  const size_t rows = reverse == ReverseModes::Included ? sizeof kRows / sizeof kRows[0] : kForwardRows;
  for (size_t i = 0; i < rows; ++i)
    if (name == kRows[i].name) return &kRows[i];
  return nullptr;
}

const PlayModeRow* PlayModeOfCode(int code) {
  for (const PlayModeRow& row : kRows)
    if (row.code == code) return &row;
  return nullptr;
}

uint8_t SpeedCodeOf(int code, int capability) {
  if (capability == 2) {
    switch (code) {
      case 17:
        return 2;
      case 18:
        return 4;
      case 19:
        return 5;
      case 50:
      case 51:
        return 20;
      case 52:
        return 21;
      case 53:
        return 22;
      case 54:
        return 23;
      default:
        return 0;
    }
  }
  if (capability == 1) return (code >= 17 && code <= 19) ? 1 : 0;
  return 0;
}

bool ModeChangeNeedsResend(int n, int c, int capability) {
  if (n == c) return false;
  // 1x and 2x reverse share speed code 20 at capability 2, so only the player's speed differs
  // between them.
  if ((n == 50 && c == 51) || (n == 51 && c == 50)) return false;
  if (capability == 0) return false;
  const ModeFamily fn = FamilyOf(n);
  const ModeFamily fc = FamilyOf(c);
  if (fn == ModeFamily::None || fc == ModeFamily::None) return false;
  if (fn != fc) return true;
  // Within one family only capability 2 has separate codes: 17 to 18 goes from speed code 2 to 4
  // and needs a resend, while at capability 1 both are 1.
  return capability == 2 && (fn == ModeFamily::Fast || fn == ModeFamily::Reverse);
}

std::vector<int> PlayerModesFor(int code, bool& reverseActive) {
  const PlayModeRow* row = PlayModeOfCode(code);
  if (row == nullptr) return {};
  // Pause returns before the direction is touched, so `reverseActive` still tells which way the
  // player was going.
  if (code == kModePause) return {kModePause};
  std::vector<int> modes;
  // The direction mode goes in front of the speed, and only when the direction turns: code 52
  // while playing forwards gives {50, 17}, code 1 after it gives {2, 1}. Single frame is not of
  // the Reverse family, so it also turns the player forwards.
  if (row->family == ModeFamily::Reverse) {
    if (!reverseActive) modes.push_back(kPlayerBackward);
    reverseActive = true;
  } else {
    if (reverseActive) modes.push_back(kPlayerForward);
    reverseActive = false;
  }
  modes.push_back(row->playerMode);
  return modes;
}

}  // namespace qvwrapper
