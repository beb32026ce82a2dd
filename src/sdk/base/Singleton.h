// Process-wide instance of T, created on first use under a mutex and
// destroyed at process exit (or earlier by destroy(); a later instance()
// then creates a fresh one).
#pragma once

#include <atomic>
#include <cstdlib>
#include <mutex>

template <class T>
class Singleton {
 public:
  static T* instance() {
    T* value = value_.load(std::memory_order_acquire);
    if (value) return value;
    std::lock_guard<std::mutex> lock(cri_);
    value = value_.load(std::memory_order_relaxed);
    if (!value) {
      value = new T();
      value_.store(value, std::memory_order_release);
      if (!exitHookRegistered_) {
        exitHookRegistered_ = std::atexit(&Singleton::destroy) == 0;
      }
    }
    return value;
  }

  static void destroy() {
    std::lock_guard<std::mutex> lock(cri_);
    T* value = value_.exchange(nullptr, std::memory_order_acq_rel);
    delete value;
  }

 private:
  // Constant-initialised and trivially destructible, so they are usable from
  // the exit hook whatever the order of static destruction.
  static inline std::atomic<T*> value_{nullptr};
  static inline std::mutex cri_;
  static inline bool exitHookRegistered_ = false;
};
