// The life of a record session's pool task, as the playback and download sessions
// share it: started once; a stop clears `running`, sets the wake event (on
// which the task does all its waiting) and joins the task, whatever the
// connection's state, so that nothing is freed under a running task.
#pragma once

#include <atomic>

#include "sdk/base/SysEvent.h"
#include "sdk/base/TaskPool.h"
#include "sdk/net/record/RecordSessionSocket.h"

namespace qvnet {

class RecordSessionTask {
 public:
  RecordSessionTask() {
    m_wake.Init(true, false);
    m_ended.Init(true, true);  // no task yet
  }

  // Runs fn(self) on the pool; false (nothing running) when it cannot.
  bool Start(sl_task_fn fn, void* self) {
    m_running = true;
    m_wake.Reset();
    m_ended.Reset();
    if (sl_task_add(fn, self) != 0) {
      m_running = false;
      m_ended.Set();
      return false;
    }
    m_started = true;
    return true;
  }
  bool Started() const { return m_started; }
  // First half of a stop: the task's waits end. The owner then shuts its
  // sockets down and calls Join.
  void RequestStop() {
    m_running = false;
    m_wake.Set();
  }
  void Join() {
    if (!m_started) return;
    m_ended.Wait(CSysEvent::kWaitForever);
    m_started = false;
  }
  // The whole stop of a task whose only blocking call is on `socket`.
  void Stop(RecordSessionSocket& socket) {
    if (!m_started) return;
    RequestStop();
    socket.Kill();
    Join();
  }

  // For the task.
  bool Running() const { return m_running.load(); }
  void ClearRunning() { m_running = false; }
  CSysEvent& Wake() { return m_wake; }
  void Ended() { m_ended.Set(); }  // the task's last act

 private:
  std::atomic<bool> m_running{false};
  bool m_started = false;
  CSysEvent m_wake;   // manual reset: set by a stop
  CSysEvent m_ended;  // manual reset
};

}  // namespace qvnet
