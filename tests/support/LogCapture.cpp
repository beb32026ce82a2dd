/*
 * Registers itself as the log sink and stores each line with its level under a mutex, so that
 * lines can be logged on one thread while another reads them.
 */
#include "support/LogCapture.h"

namespace qvtest {

LogCapture::LogCapture() { QvLogSetSink(&LogCapture::Sink, this); }

// Leaves no sink set instead of bringing back an earlier one, so captures must not be nested.
LogCapture::~LogCapture() { QvLogSetSink(nullptr, nullptr); }

void LogCapture::Sink(QVLogLevel level, const char* line, void* user) {
  auto* self = static_cast<LogCapture*>(user);
  std::lock_guard<std::mutex> lock(self->m_mutex);
  // The text is copied into a string, so `line` need only be valid during this call.
  self->m_lines.push_back(Line{level, line});
}

std::vector<LogCapture::Line> LogCapture::Lines() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_lines;
}

size_t LogCapture::Count(QVLogLevel level, const std::string& part) const {
  std::lock_guard<std::mutex> lock(m_mutex);
  size_t n = 0;
  for (const Line& line : m_lines)
    if (line.level == level && line.text.find(part) != std::string::npos) ++n;
  return n;
}

}  // namespace qvtest
