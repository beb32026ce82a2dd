// Results of the qv_ calls that several of their sources answer (the whole
// list is in QVSdkWrapper.h).
#pragma once

namespace qvwrapper {

// JSON that does not parse or names no known choice.
constexpr int kBadJson = -3;
constexpr int kNullDevice = -4;
constexpr int kNullSession = -5;

}  // namespace qvwrapper
