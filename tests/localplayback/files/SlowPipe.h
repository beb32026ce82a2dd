// A file that arrives slowly: a named pipe the test feeds from a thread of
// its own. It sends more than a piece of a copy at once and tells when all
// but what the pipe holds has been read; on release() it sends a few bytes
// more and ends the file. The thread is joined when the object goes.
#pragma once

#include <QString>
#include <atomic>
#include <thread>

namespace lftest {

class SlowPipe {
 public:
  // Makes the pipe at path and starts feeding it with first bytes.
  SlowPipe(const QString& path, qint64 first);
  ~SlowPipe();
  SlowPipe(const SlowPipe&) = delete;
  SlowPipe& operator=(const SlowPipe&) = delete;

  bool ok() const { return m_writer >= 0; }
  // The reader holds the first bytes but those the pipe keeps.
  bool firstRead() const { return m_firstSent.load(); }
  // The rest: a few bytes, then the end of the file.
  void release() { m_goOn = true; }

 private:
  int m_writer = -1;
  std::atomic<bool> m_firstSent{false};
  std::atomic<bool> m_goOn{false};
  std::thread m_feeder;
};

}  // namespace lftest
