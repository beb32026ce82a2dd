#include "sdk/base/TaskPool.h"

#include <pthread.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <memory>
#include <mutex>
#include <new>
#include <thread>

#include "sdk/base/QvLog.h"

namespace {

constexpr size_t kWorkerStackBytes = 0x200000;  // 2 MiB
constexpr uint32_t kDefaultIdleLifeMs = 30000;

// One worker thread. `fn`/`user` hold the task it is to run next (fn null when
// idle); the links chain it into the idle list. Guarded by the pool mutex.
struct Worker {
  sl_task_fn fn = nullptr;
  void* user = nullptr;
  std::condition_variable wake;
  // sl_task_add calls between handing this worker its task and waking it
  // (they wake it after releasing the pool mutex); the worker outlives them.
  std::atomic<int> waking{0};
  Worker* prev = nullptr;
  Worker* next = nullptr;
  bool idle = false;
};

struct Pool {
  std::mutex mutex;
  Worker* idleHead = nullptr;
  uint32_t idleLifeMs = kDefaultIdleLifeMs;
  size_t workers = 0;
  size_t idle = 0;
  uint64_t threadsStarted = 0;
  uint64_t tasksFinished = 0;

  // Caller holds `mutex`.
  void PushIdle(Worker* w) {
    w->prev = nullptr;
    w->next = idleHead;
    if (idleHead) idleHead->prev = w;
    idleHead = w;
    w->idle = true;
    ++idle;
  }
  // Caller holds `mutex`.
  void Unlink(Worker* w) {
    if (!w->idle) return;
    if (w->prev) w->prev->next = w->next; else idleHead = w->next;
    if (w->next) w->next->prev = w->prev;
    w->prev = w->next = nullptr;
    w->idle = false;
    --idle;
  }
};

// Never destroyed: detached workers may still be waiting on it at exit.
Pool& ThePool() {
  static Pool* pool = new Pool;
  return *pool;
}

// pthread attributes for a detached 2 MiB-stack thread; valid() is false when
// the attribute object could not be set up (default attributes are used then).
class DetachedThreadAttr {
 public:
  DetachedThreadAttr() {
    m_ok = pthread_attr_init(&m_attr) == 0;
    if (!m_ok) return;
    pthread_attr_setstacksize(&m_attr, kWorkerStackBytes);
    pthread_attr_setdetachstate(&m_attr, PTHREAD_CREATE_DETACHED);
  }
  ~DetachedThreadAttr() {
    if (m_ok) pthread_attr_destroy(&m_attr);
  }
  DetachedThreadAttr(const DetachedThreadAttr&) = delete;
  DetachedThreadAttr& operator=(const DetachedThreadAttr&) = delete;

  bool valid() const { return m_ok; }
  const pthread_attr_t* get() const { return m_ok ? &m_attr : nullptr; }

 private:
  pthread_attr_t m_attr;
  bool m_ok = false;
};

void* WorkerMain(void* arg) {
  std::unique_ptr<Worker> self(static_cast<Worker*>(arg));
  Pool& pool = ThePool();
  for (;;) {
    self->fn(self->user);

    std::unique_lock<std::mutex> lock(pool.mutex);
    self->fn = nullptr;
    self->user = nullptr;
    ++pool.tasksFinished;
    pool.PushIdle(self.get());
    // Idle life is measured on the real monotonic clock, not on QvClock: it
    // governs threads, not any timing a caller can observe.
    const auto idleSince = std::chrono::steady_clock::now();
    while (!self->fn) {
      const auto deadline = idleSince + std::chrono::milliseconds(pool.idleLifeMs);
      if (std::chrono::steady_clock::now() >= deadline) break;
      self->wake.wait_until(lock, deadline);
    }
    if (!self->fn) {
      // Idle for its whole life: leave the pool. A wake-up of an earlier
      // task may still be on its way to the condition variable.
      pool.Unlink(self.get());
      --pool.workers;
      while (self->waking.load() != 0) std::this_thread::yield();
      return nullptr;
    }
    // sl_task_add has already taken us off the idle list.
  }
}

int StartWorker(sl_task_fn fn, void* user) {
  std::unique_ptr<Worker> worker(new (std::nothrow) Worker);
  if (!worker) {
    QvLogWrite(QV_LOG_ERROR, "sl_task_add: out of memory for a worker");
    return -1;
  }
  worker->fn = fn;
  worker->user = user;

  Pool& pool = ThePool();
  {
    std::lock_guard<std::mutex> lock(pool.mutex);
    ++pool.workers;
    ++pool.threadsStarted;
  }
  DetachedThreadAttr attr;
  pthread_t thread;
  const int rc = pthread_create(&thread, attr.get(), WorkerMain, worker.get());
  if (rc != 0) {
    QvLogWrite(QV_LOG_ERROR, "sl_task_add: cannot start a worker thread: %s", std::strerror(rc));
    std::lock_guard<std::mutex> lock(pool.mutex);
    --pool.workers;
    --pool.threadsStarted;
    return -1;
  }
  worker.release();  // owned by the thread now
  if (!attr.valid()) pthread_detach(thread);
  return 0;
}

}  // namespace

int sl_task_add(sl_task_fn fn, void* user) {
  if (!fn) return -1;
  Pool& pool = ThePool();
  Worker* w;
  {
    std::lock_guard<std::mutex> lock(pool.mutex);
    w = pool.idleHead;
    if (w) {
      pool.Unlink(w);
      w->fn = fn;
      w->user = user;
      ++w->waking;
    }
  }
  if (!w) return StartWorker(fn, user);
  // Woken after the pool mutex is released, so that it does not wake up
  // only to wait for that mutex.
  w->wake.notify_one();
  --w->waking;
  return 0;
}

sl_task_stats sl_task_get_stats() {
  Pool& pool = ThePool();
  std::lock_guard<std::mutex> lock(pool.mutex);
  return sl_task_stats{pool.workers, pool.idle, pool.threadsStarted, pool.tasksFinished};
}

void sl_task_set_idle_life_ms(uint32_t ms) {
  Pool& pool = ThePool();
  std::lock_guard<std::mutex> lock(pool.mutex);
  pool.idleLifeMs = ms;
  for (Worker* w = pool.idleHead; w; w = w->next) w->wake.notify_one();
}

uint32_t sl_task_idle_life_ms() {
  Pool& pool = ThePool();
  std::lock_guard<std::mutex> lock(pool.mutex);
  return pool.idleLifeMs;
}
