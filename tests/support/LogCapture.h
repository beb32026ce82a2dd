// Takes the lines of the SDKs' log facility for the life of the object (it
// is the facility's sink meanwhile), so that tests can check what was logged.
#pragma once

#include <mutex>
#include <string>
#include <vector>

#include "sdk/base/QvLog.h"

namespace qvtest {

class LogCapture {
 public:
  struct Line {
    QVLogLevel level;
    std::string text;
  };

  LogCapture();
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  std::vector<Line> Lines() const;
  // Lines of this level that contain `part`.
  size_t Count(QVLogLevel level, const std::string& part) const;

 private:
  static void Sink(QVLogLevel level, const char* line, void* user);

  mutable std::mutex m_mutex;
  std::vector<Line> m_lines;
};

}  // namespace qvtest
