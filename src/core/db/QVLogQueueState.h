// The count of batched statements on their way to the database thread,
// shared by the wrap (which takes them in) and its worker (which writes or
// drops them). Past the limit new statements are dropped and counted; the
// worker's next tick reports the count in one warning.
#pragma once

#include <atomic>

struct QVLogQueueState {
  std::atomic<int> pending{0};
  std::atomic<int> limit{0};
  std::atomic<long long> dropped{0};
};
