// Results of the qv_ calls that several of their sources answer (the whole
// list is in QVSdkWrapper.h).
#pragma once

namespace qvwrapper {

// JSON that does not parse or names no known choice.
constexpr int kQvBadJson = -3;
constexpr int kQvNullDevice = -4;
constexpr int kQvNullSession = -5;

}  // namespace qvwrapper
