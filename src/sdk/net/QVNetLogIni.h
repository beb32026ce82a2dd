// Log settings read from an INI file at start-up (section "QVNetLogConig").
#pragma once

namespace qvnet {

// Where QVNetInit looks for the log settings. Empty: the system ships no such
// file, so by default nothing is read and logging stays off until QVNetInitLog.
constexpr const char* kQVNetLogIniPath = "";

// Reads "log_path" and one boolean per switch (keys named like the switches,
// "gEnableNetErr" ... "gEnableP2PStatus", default false) and applies them as
// QVNetConfigureLog does. A file that is missing or does not parse cleanly is
// not used at all. Returns true when the settings were read and applied.
bool QVNetLoadLogSettings(const char* iniPath);

}  // namespace qvnet
