/*
 * Draws numbers from one atomic counter, so that concurrent callers get different ones.
 */
#include "wrapper/common/RecordIndex.h"

#include <atomic>

namespace qvwrapper {

namespace {

std::atomic<int64_t> s_global_index{10};

}  // namespace

// fetch_add returns the value before the addition: 10 gives 11.
int32_t NextRecordIndex() { return static_cast<int32_t>(s_global_index.fetch_add(1) + 1); }

}  // namespace qvwrapper
