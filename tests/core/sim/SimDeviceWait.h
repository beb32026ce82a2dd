// How long the tests wait for the device simulator on loopback, its streams
// and what a page shows of them: far beyond its answer in milliseconds, so
// that a loaded machine or a sanitizer build never fails a test that works.
#pragma once

namespace qvtest {

inline constexpr int kSimWaitMs = 20000;

}  // namespace qvtest
