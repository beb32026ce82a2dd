// The play speeds: speed codes 1 to 9 (5 normal speed) and 10 (single-frame
// stepping), each with the play-mode text the device takes as "operation
// type", the short label of a window's title bar, the label of the
// single-file player's speed field and the skin picture of the page's speed
// button; and the five reverse steps. One table shared by remote playback
// (window, page, speed panel, fisheye window) and the single-file player.
#pragma once

#include <QString>

namespace PlaySpeeds {

constexpr int kSlowest = 1;
constexpr int kNormal = 5;
constexpr int kFastest = 9;
constexpr int kSingleFrame = 10;
constexpr int kReverseSteps = 5;

// The play-mode text that pauses playback.
QString pauseOperation();

// A code outside 1 to 10 reads as the normal speed.
QString operationText(int code);
QString label(int code);
// The single-file player's form of the label: "1/16" to "1/2", "x2" to "x16",
// empty for the normal speed and any code outside 1 to 9.
QString playerLabel(int code);
// The picture name; outside 1 to 9 (10 included) the normal-speed picture.
QString pictureName(int code);
// The picture's resource path in the current skin.
QString picturePath(int code);
// Whether the code is one of the nine speeds (1 to 9).
bool isSpeed(int code);

// Reverse steps 0 to 4; a step outside reads as step 0.
QString reverseOperationText(int step);
QString reverseLabel(int step);
// The step after this one: 4 is followed by 0.
int nextReverseStep(int step);

}  // namespace PlaySpeeds
