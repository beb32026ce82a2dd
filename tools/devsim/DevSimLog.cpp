/*
 * Keeps messages in a growing list and turns each into one line of text. Add gives an entry its
 * index and time, writes it to the file if one is open, stores it and then wakes the waiters, with
 * one mutex guarding list and file. Entries are never removed, so an index is also a position in
 * the list, which Since relies on. Bodies are stored and printed as they come, so callers mask
 * credentials before Add.
 */
#include "devsim/DevSimLog.h"

#include <chrono>

#include "devsim/DevSimPicturePages.h"
#include "devsim/DevSimPtzText.h"
#include "sdk/base/HexDigits.h"
#include "sdk/net/msg/MsgTypes.h"

using namespace qvnet;

namespace devsim {

uint64_t SteadyNowMs() {
  return static_cast<uint64_t>(
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
          .count());
}

const char* LinkKindName(LinkKind kind) {
  switch (kind) {
    case LinkKind::Main: return "main";
    case LinkKind::Stream: return "stream";
    case LinkKind::Session: return "session";
    case LinkKind::Datagram: return "udp";
    default: return "new";
  }
}

std::string FormatLogEntry(const LogEntry& e) {
  char line[256];
  std::snprintf(line, sizeof line,
                "#%llu t=%llu link=%u %s type=%u sub=%u seq=%u ack=%u size=%u coding=%u env=%d body=",
                static_cast<unsigned long long>(e.index), static_cast<unsigned long long>(e.timeMs), e.link,
                LinkKindName(e.kind), e.head.MsgType, e.head.MsgSubType, e.head.Seq, e.head.AckFlag, e.head.MsgSize,
                e.head.Coding(), e.enveloped ? 1 : 0);
  std::string out = line;
  // A body of 65 bytes prints as 128 hex digits and three dots.
  const size_t shown = e.body.size() < 64 ? e.body.size() : 64;  // the start says enough
  out += QVHexText(e.body.data(), shown, HexLetters::kLower);
  if (shown < e.body.size()) out += "...";
  // PTZ commands also read in words, for journeys that look for them.
  if (e.kind == LinkKind::Main && e.head.MsgType == kMsgTypePtz) out += " ptz=" + DescribePtz(e.head.MsgSubType, e.body);
  // So do picture page requests: their index span.
  PicturePageRequest pictures;
  if (e.head.MsgType == kMsgTypeAlarmParamText &&
      ParsePicturePageRequest(std::string(e.body.begin(), e.body.end()), pictures))
    out += " pictures=" + std::to_string(pictures.firstIndex) + "-" + std::to_string(pictures.endIndex);
  return out;
}

DevSimLog::DevSimLog() : m_startMs(SteadyNowMs()) {}

DevSimLog::~DevSimLog() {
  if (m_file) std::fclose(m_file);
}

bool DevSimLog::OpenFile(const std::string& path) {
  std::lock_guard<std::mutex> lock(m_mutex);
  // Opening again replaces the earlier file, and "w" empties an existing one. After a failure
  // m_file is null and Add keeps entries in memory only.
  if (m_file) std::fclose(m_file);
  m_file = std::fopen(path.c_str(), "w");
  return m_file != nullptr;
}

void DevSimLog::Add(LogEntry entry) {
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    entry.index = m_entries.size();
    entry.timeMs = SteadyNowMs() - m_startMs;
    if (m_file) {
      std::fprintf(m_file, "%s\n", FormatLogEntry(entry).c_str());
      // Flushed per line, so that a reader of the file sees each message while the simulator still
      // runs.
      std::fflush(m_file);
    }
    m_entries.push_back(std::move(entry));
  }
  // Notified after the lock is released, so a woken waiter does not block on it at once.
  m_cond.notify_all();
}

std::vector<LogEntry> DevSimLog::Snapshot() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_entries;
}

std::vector<LogEntry> DevSimLog::Since(uint64_t index) const {
  std::lock_guard<std::mutex> lock(m_mutex);
  // With 5 entries, 3 returns the last two and 5 returns none.
  if (index >= m_entries.size()) return {};
  return std::vector<LogEntry>(m_entries.begin() + static_cast<long>(index), m_entries.end());
}

size_t DevSimLog::Count() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_entries.size();
}

// Entries logged before the call count too. pred runs with the lock held, so it must not call back
// into this log.
bool DevSimLog::WaitFor(const std::function<bool(const LogEntry&)>& pred, uint32_t timeoutMs, LogEntry* found) const {
  std::unique_lock<std::mutex> lock(m_mutex);
  // A position rather than an iterator, because the list may reallocate during a wait; it also
  // spares testing an entry twice.
  size_t checked = 0;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  for (;;) {
    for (; checked < m_entries.size(); ++checked) {
      if (pred(m_entries[checked])) {
        if (found) *found = m_entries[checked];
        return true;
      }
    }
    if (m_cond.wait_until(lock, deadline) == std::cv_status::timeout) {
      // An entry may have been added just as the deadline passed, so the rest is checked once
      // more.
      for (; checked < m_entries.size(); ++checked)
        if (pred(m_entries[checked])) {
          if (found) *found = m_entries[checked];
          return true;
        }
      return false;
    }
  }
}

}  // namespace devsim
