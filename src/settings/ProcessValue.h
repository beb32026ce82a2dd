// A process-wide value created on first use (thread-safe) that answers null
// once it has been destroyed at process end, so late callers can tell.
#pragma once

#include <atomic>

namespace qvsettings {

// One instance per (T, Tag): Tag tells apart two values of the same type.
template <class T, class Tag>
T* processValue() {
  // Constant-initialised and trivially destructible: still readable after the
  // holder below has gone.
  static std::atomic<bool> destroyed{false};
  struct Holder {
    T value{};
    ~Holder() { destroyed.store(true, std::memory_order_release); }
  };
  static Holder holder;
  return destroyed.load(std::memory_order_acquire) ? nullptr : &holder.value;
}

}  // namespace qvsettings
