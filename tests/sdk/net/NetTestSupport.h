// Helpers shared by the network SDK tests: the log parameter record and the
// process-wide settings put back to their start-up state, with the names of
// the general test helpers (tests/support) the network tests use.
#pragma once

#include <cstdint>
#include <ctime>
#include <initializer_list>
#include <string>

#include "sdk/net/QVNet.h"
#include "sdk/net/QVNetLog.h"
#include "sdk/net/QVNetSettings.h"
#include "support/CodeLog.h"
#include "support/Files.h"
#include "support/TempDir.h"
#include "support/TimeScale.h"
#include "support/Wait.h"

namespace qvnettest {

using namespace qvnet;

using qvtest::CodeLog;
using qvtest::ReadFile;
using qvtest::SplitLines;
using qvtest::TempDir;
using qvtest::WaitUntil;
using TimeScale = qvtest::ScopedTimeScale;

inline QVNetLogParam MakeLogParam(const std::string& path, std::initializer_list<int> switchesOn,
                                  const char* directory = nullptr) {
  QVNetLogParam param{};
  path.copy(param.logPath, sizeof param.logPath - 1);
  for (int index : switchesOn) param.switches[index] = 1;
  param.logDirectory = directory;
  return param;
}

// The DateTime fields of a UTC time (seconds since 1970).
inline DateTime DateTimeOfUtc(int64_t seconds) {
  const time_t t = static_cast<time_t>(seconds);
  struct tm cal {};
  gmtime_r(&t, &cal);
  DateTime d{};
  d.year = static_cast<uint16_t>(cal.tm_year + 1900);
  d.month = static_cast<uint8_t>(cal.tm_mon + 1);
  d.day = static_cast<uint8_t>(cal.tm_mday);
  d.hour = static_cast<uint8_t>(cal.tm_hour);
  d.minute = static_cast<uint8_t>(cal.tm_min);
  d.second = static_cast<uint8_t>(cal.tm_sec);
  return d;
}

// Puts the process-wide log and settings back to their start-up state.
inline void ResetNetGlobals() {
  QVNetSetP2PBrokerReleaseHook(nullptr);
  QVNetRelease();
  const uint8_t allOff[kQVNetLogSwitchCount] = {};
  QVNetConfigureLog(allOff, nullptr);
  QVNetClearStoredSettings();
  QVNetSetScrambleRequested(false);
}

}  // namespace qvnettest
