#include "support/BuildPaths.h"

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <unistd.h>

namespace qvtest {

namespace {

constexpr const char* kPathsFile = "qv_build_paths.txt";

// The build folder is the nearest folder above the running program that
// holds the paths file (test programs and benchmarks all live below it).
std::string FindPathsFile() {
  char exe[PATH_MAX];
  const ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
  if (n <= 0) {
    return {};
  }
  std::string dir(exe, static_cast<size_t>(n));
  for (size_t slash = dir.rfind('/'); slash != std::string::npos && slash > 0; slash = dir.rfind('/')) {
    dir.resize(slash);
    const std::string candidate = dir + "/" + kPathsFile;
    if (access(candidate.c_str(), R_OK) == 0) {
      return candidate;
    }
  }
  return {};
}

std::map<std::string, std::string> LoadPaths() {
  std::map<std::string, std::string> paths;
  const std::string file = FindPathsFile();
  if (file.empty()) {
    std::fprintf(stderr, "no %s in a folder above this program: run it from its build folder\n", kPathsFile);
    std::abort();
  }
  std::ifstream in(file);
  std::string line;
  while (std::getline(in, line)) {
    const size_t eq = line.find('=');
    if (eq != std::string::npos && eq > 0) {
      paths[line.substr(0, eq)] = line.substr(eq + 1);
    }
  }
  return paths;
}

}  // namespace

const char* BuildPath(const char* name) {
  // Read once; the map is never changed afterwards, so every thread may look.
  static const std::map<std::string, std::string> paths = LoadPaths();
  const auto it = paths.find(name);
  if (it == paths.end()) {
    std::fprintf(stderr, "the build recorded no path named %s: add it with qv_build_paths()\n", name);
    std::abort();
  }
  return it->second.c_str();
}

std::string BuildFile(const char* name, const std::string& tail) { return std::string(BuildPath(name)) + tail; }

}  // namespace qvtest
