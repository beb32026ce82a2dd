// The process-wide timer line, reached by Singleton<CSysMMTimerMngr>. One pool
// task calls registered functions at absolute due times in milliseconds of
// QvClockNowMs(); the stream players pace rendering with it.
//
// Timer functions run on the time line while the list mutex is held: they
// must not call AddTimer or NotifyStopPlay themselves (post a pool task).
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <vector>

#include "sdk/base/Singleton.h"
#include "sdk/base/SysEvent.h"

typedef int (*mm_timer_fn)(void* user);

class CSysMMTimerMngr {
 public:
  // Entries due within this many milliseconds, or overdue, run at once.
  static constexpr int64_t kFireThresholdMs = 2;

  CSysMMTimerMngr();
  ~CSysMMTimerMngr();
  CSysMMTimerMngr(const CSysMMTimerMngr&) = delete;
  CSysMMTimerMngr& operator=(const CSysMMTimerMngr&) = delete;

  // due_ms is absolute: QvClockNowMs() plus the delay. Entries due at the same
  // time run in the order they were added. Returns 0; -1 for a null fn or
  // when the time line could not be started.
  int AddTimer(uint64_t due_ms, int (*fn)(void*), void* user);

  // Runs every pending entry of `user` at once, on the calling thread, and
  // removes it; the other entries keep their order. Each entry runs once.
  void NotifyStopPlay(void* user);

  // Removes every pending entry of `user` without running it (an entry that
  // is being run now has left the list already). Returns how many it removed.
  size_t RemoveTimer(void* user);

  // Ends the time line; pending entries are no longer run by it.
  void StopTimeWorkItem();

  // The pool task of the time line; obj is the manager.
  static long TimeLineWorkItem(void* obj);

 private:
  struct Entry {
    uint64_t dueMs;
    mm_timer_fn fn;
    void* user;
  };

  void TimeLine();

  std::atomic<bool> m_running{false};
  CSysEvent m_wake;  // automatic reset: look at the list again
  CSysEvent m_done;  // manual reset: the time line has ended
  std::mutex m_listMutex;
  std::vector<Entry> m_list;  // sorted by due time, stable for equal ones
  bool m_lineStarted = false;
};
