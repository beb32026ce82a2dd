// Still pictures the device hands out (snapshots, thumbnails, stored
// pictures): the channel picture of DevSimPicture.h (the channel's colour,
// the channel number and a counter) as a real JPEG (baseline, full-range
// 4:2:0, through libavcodec's mjpeg encoder) or PNG (RGB, through its png
// encoder), so any picture tool opens them and a test can read the numbers
// and the colour back.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "devsim/DevSimConfig.h"

namespace devsim {

// Empty with a reason in `error` when encoding fails.
std::vector<uint8_t> EncodeStill(StillFormat format, Rgb colour, uint32_t channel, uint32_t counter, int width,
                                 int height, std::string& error);

}  // namespace devsim
