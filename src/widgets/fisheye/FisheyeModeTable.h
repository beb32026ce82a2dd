// The fisheye mode panel's buttons as data: for each mount (ceiling, wall,
// desktop, tilt, the order of the panel's lists) the display buttons in
// button-number order, each with the player's combined mount and layout
// value it sets and the picture of its strip.
#pragma once

#include <cstdint>

// The player's combined mount and layout value (qvFISHEYE_COMB_TYPE_E of the
// player's fisheye interface, a 32-bit integer): 0-12 ceiling, 13-24 desktop,
// 25-32 wall, 33-40 tilt, 41 no dewarping.
using FISHEYE_COMB_TYPE_E = int32_t;

namespace fisheyemodes {

constexpr int kMountCount = 4;
enum Mount { Ceiling = 0, Wall = 1, Desktop = 2, Tilt = 3 };

struct ModeButton {
  FISHEYE_COMB_TYPE_E value;
  const char* picture;
};

// The number of display buttons of the mount's page (0 outside 0..3).
int buttonCount(int mount);
// The index-th display button of the mount's page; index from 0.
const ModeButton& button(int mount, int index);
// The mount button's unchecked and checked pictures.
const char* mountPicture(int mount);
const char* mountCheckedPicture(int mount);

}  // namespace fisheyemodes
