/*
 * One process-wide atomic flag, so threads can read and set it without a lock.
 */
#include "core/services/qvGpuDec.h"

#include <atomic>

namespace {
std::atomic<bool> g_supported{false};
}  // namespace

bool qvGpuDec::isSupportGpuDec() { return g_supported.load(); }

void qvGpuDec::setSupportGpuDec(bool supported) { g_supported.store(supported); }
