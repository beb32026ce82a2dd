#include "sdk/net/QVNetLogIni.h"

#include <INIReader.h>

#include <string>

#include "sdk/net/QVNetLog.h"

namespace qvnet {

namespace {
constexpr const char* kSection = "QVNetLogConig";
}

bool QVNetLoadLogSettings(const char* iniPath) {
  if (iniPath == nullptr || iniPath[0] == '\0') return false;
  INIReader reader{std::string(iniPath)};
  // A half-read file would apply only some switches; use it whole or not at all.
  if (reader.ParseError() != 0) return false;

  uint8_t switches[kQVNetLogSwitchCount] = {};
  for (size_t i = 0; i < kQVNetLogSwitchCount; ++i) {
    switches[i] = reader.GetBoolean(kSection, QVNetLogSwitchName(i), false) ? 1 : 0;
  }
  const std::string path = reader.Get(kSection, "log_path", "");
  return QVNetConfigureLog(switches, path.c_str());
}

}  // namespace qvnet
