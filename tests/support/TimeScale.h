// Divides every fixed protocol timer of the SDKs for the life of the object,
// so that reconnect and time-out tests take seconds.
#pragma once

#include <cstdint>

#include "sdk/base/QvTimeScale.h"

namespace qvtest {

class ScopedTimeScale {
 public:
  explicit ScopedTimeScale(uint32_t divisor) { QvSetTimeScaleDivisor(divisor); }
  ~ScopedTimeScale() { QvSetTimeScaleDivisor(0); }
  ScopedTimeScale(const ScopedTimeScale&) = delete;
  ScopedTimeScale& operator=(const ScopedTimeScale&) = delete;
};

}  // namespace qvtest
