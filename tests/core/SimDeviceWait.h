// How long the core's tests wait for a simulated device on loopback: far
// beyond its answer in milliseconds, so that a loaded machine or a sanitizer
// build never fails a test that works.
#pragma once

namespace qvtest {

constexpr int kSimWaitMs = 20000;

}  // namespace qvtest
