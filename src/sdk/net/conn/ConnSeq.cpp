/*
 * Draws request numbers from one atomic counter; at 4294967295 the sum wraps to 0, so the loop
 * draws 1 instead.
 */
#include "sdk/net/conn/ConnSeq.h"

#include <atomic>

namespace qvnet {

namespace {
std::atomic<uint32_t> gSeqCounter{0};
}  // namespace

uint32_t QVNetNextSeq() {
  for (;;) {
    const uint32_t seq = gSeqCounter.fetch_add(1, std::memory_order_relaxed) + 1;
    if (seq != 0) return seq;
  }
}

void QVNetSetSeqCounterForTest(uint32_t value) { gSeqCounter.store(value, std::memory_order_relaxed); }

}  // namespace qvnet
