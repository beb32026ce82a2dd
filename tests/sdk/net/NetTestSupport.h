// Helpers shared by the network SDK interface tests.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "sdk/net/QVNet.h"
#include "sdk/net/QVNetLog.h"
#include "sdk/net/QVNetSettings.h"

namespace qvnettest {

// A fresh directory under the system's temporary folder, removed with its contents.
class TempDir {
 public:
  TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "qvnet-XXXXXX").string();
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    if (mkdtemp(buffer.data()) != nullptr) path_ = buffer.data();
  }
  ~TempDir() {
    std::error_code ignored;
    if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  bool ok() const { return !path_.empty(); }
  std::string file(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

inline std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size() - 1;
    lines.push_back(text.substr(start, end - start + 1));
    start = end + 1;
  }
  return lines;
}

inline QVNetLogParam MakeLogParam(const std::string& path, std::initializer_list<int> switchesOn,
                                  const char* directory = nullptr) {
  QVNetLogParam param{};
  path.copy(param.logPath, sizeof param.logPath - 1);
  for (int index : switchesOn) param.switches[index] = 1;
  param.logDirectory = directory;
  return param;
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
