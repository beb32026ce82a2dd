// Every message the simulator received, in arrival order, for tests to read
// (in-process through Snapshot/WaitFor, or as text lines through the control
// interface and an optional log file). Credentials are masked: login bodies
// keep their user name, never their password.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "sdk/net/msg/MsgHead.h"

namespace devsim {

using namespace qvnet;

enum class LinkKind { Unknown, Main, Stream, Session, Datagram };

struct LogEntry {
  uint64_t index = 0;       // from 0, in arrival order
  uint64_t timeMs = 0;      // since the instance started (steady clock)
  uint32_t link = 0;        // connection number, from 1 in accept order (0 for datagrams)
  LinkKind kind = LinkKind::Unknown;
  MsgHeadWrap head{};       // as received (coding undone, envelope opened)
  bool enveloped = false;   // arrived in the envelope
  std::vector<uint8_t> body;  // payload, credentials masked
};

const char* LinkKindName(LinkKind kind);
std::string FormatLogEntry(const LogEntry& e);

class DevSimLog {
 public:
  DevSimLog();
  ~DevSimLog();
  DevSimLog(const DevSimLog&) = delete;
  DevSimLog& operator=(const DevSimLog&) = delete;

  // Also writes each entry as a line to this file; false if it cannot be opened.
  bool OpenFile(const std::string& path);
  void Add(LogEntry entry);

  std::vector<LogEntry> Snapshot() const;
  std::vector<LogEntry> Since(uint64_t index) const;
  size_t Count() const;
  // Waits up to timeoutMs for an entry that satisfies pred; true if one is there.
  bool WaitFor(const std::function<bool(const LogEntry&)>& pred, uint32_t timeoutMs,
               LogEntry* found = nullptr) const;

 private:
  mutable std::mutex m_mutex;
  mutable std::condition_variable m_cond;
  std::vector<LogEntry> m_entries;
  uint64_t m_startMs;
  FILE* m_file = nullptr;
};

uint64_t SteadyNowMs();

}  // namespace devsim
