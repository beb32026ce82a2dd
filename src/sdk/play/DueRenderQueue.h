// Renders whose timer entry has come, run in turn by one pool task instead of
// one pool task each. Many views whose entries come together (a grid of live
// streams looking at their pictures again every 40 ms) then wake one worker
// per batch, not one per view. A render that takes long (drawing) must not
// hold the others back: before a render its owner expects to draw, after a
// render that took long, and for entries queued behind a render that is
// still running after that long, every waiting render gets a pool task of
// its own, as it would without the queue.
#pragma once

#include <chrono>
#include <cstddef>
#include <deque>
#include <vector>
#include <mutex>

#include "sdk/base/TaskPool.h"

class CDueRenderQueue {
 public:
  // A render in turn that ran this long sends the waiting ones to tasks of their own.
  static constexpr std::chrono::microseconds kSlowRender{1000};

  // The process-wide queue (never destroyed: its task may outlive static objects).
  static CDueRenderQueue& Instance();

  // Tells, just before fn(user) runs, whether it is expected to take long
  // (draw a picture); called on the running task without any lock of the queue.
  using TakesLongFn = bool (*)(void* user);

  // Queues fn(user) and starts the running task when none runs. Returns 0;
  // -1 when no pool task could be started (fn will not run).
  int Add(sl_task_fn fn, void* user, TakesLongFn takesLong = nullptr);

  // Every queued render of `user` that has not begun gets a pool task of its
  // own now (a caller waiting for that render does not wait behind others).
  void Expedite(void* user);

 private:
  struct Item {
    sl_task_fn fn = nullptr;
    void* user = nullptr;
    TakesLongFn takesLong = nullptr;
  };
  using Clock = std::chrono::steady_clock;

  static long RunWorkItem(void* queue);
  void Run();
  // Posts each item as a pool task of its own; those that cannot be posted
  // go back to the queue (the running task takes them).
  void Spread(const std::vector<Item>& items);
  // The running task sends every waiting item to a task of its own.
  void SpreadWaiting();

  std::mutex m_mutex;
  std::deque<Item> m_items;
  bool m_running = false;          // the running task is posted or runs
  Clock::time_point m_renderStart; // begin of the render it runs now; max() when none runs
};
