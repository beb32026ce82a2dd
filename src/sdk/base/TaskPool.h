// The process-wide pool of detached worker threads on which every loop and
// work item of both SDKs runs.
//
// A task goes to the most recently idle worker, or to a new thread when none
// is idle: there is no queue and no upper bound on the number of threads. A
// worker that has been idle for 30 s ends by itself, so a burst of tasks grows
// the pool and it shrinks back afterwards. Workers have 2 MiB stacks and are
// never joined; a task ends by returning.
#pragma once

#include <cstddef>
#include <cstdint>

typedef long (*sl_task_fn)(void* user);

// Runs fn(user) on a pool worker. Returns 0 when the task was handed to an
// idle worker or to a new thread, -1 when it cannot be run (no memory, no
// thread, or fn null); the task is then not run. Never blocks waiting for a
// worker; callable from any thread, including from inside a task.
int sl_task_add(sl_task_fn fn, void* user);

// ---- Test hooks -----------------------------------------------------------

struct sl_task_stats {
  size_t workers;           // worker threads alive
  size_t idle;              // of which idle
  uint64_t threadsStarted;  // worker threads started since process start
  uint64_t tasksFinished;   // tasks that returned (their worker is then idle)
};
sl_task_stats sl_task_get_stats();

// How long an idle worker waits for its next task before it ends (30000 ms by
// default). Setting it wakes the idle workers so that they apply the new
// value at once. For tests only.
void sl_task_set_idle_life_ms(uint32_t ms);
uint32_t sl_task_idle_life_ms();
