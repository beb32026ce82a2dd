// The skin picture of a local playback window's speed code, as the page's
// and the fisheye page's speed indicators show it: codes 1 to 9 (1/16 to
// x16), 10 the single-frame step where the indicator shows one.
#pragma once

#include <QString>

// singleFrame: code 10 shows "playback/Single"; otherwise, as any code
// outside the table, the normal speed.
QString localSpeedPicture(int code, bool singleFrame);
