// How long the playback tests wait for the device simulator on loopback:
// far beyond its answer in milliseconds, so that a loaded machine never
// fails a test that works.
#pragma once

namespace pbtest {

constexpr int kSimWaitMs = 20000;

}  // namespace pbtest
