// How long the cell tests against the simulator wait for the device, its
// streams and the picture on the screen.
#pragma once

namespace previewtest {

inline constexpr int kSimWaitMs = 20000;

}  // namespace previewtest
