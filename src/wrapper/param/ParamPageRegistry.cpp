/*
 * Keeps one process-wide map from page key to row behind one mutex. Build copies the table in, Add
 * puts in single rows, and Find hands out copies, so a caller can use its row without the lock.
 */
#include "wrapper/param/ParamPageRegistry.h"

#include <limits>

namespace qvwrapper {

ParamPageRegistry& ParamPageRegistry::Instance() {
  // Never destroyed: device objects may still look pages up while the
  // process ends.
  static ParamPageRegistry* registry = new ParamPageRegistry();
  return *registry;
}

void ParamPageRegistry::Build() {
  std::lock_guard<std::mutex> lock(mutex_);
  if (built_) return;
  // emplace leaves a taken key alone, so the earlier row wins.
  for (const ParamPageRow& row : ParamPageTable()) rows_.emplace(row.key, row);
  built_ = true;
}

std::optional<ParamPageRow> ParamPageRegistry::Find(int64_t key) const {
  // Tested before the cast, which could fold 2^32 + 5 onto key 5.
  if (key < std::numeric_limits<int32_t>::min() || key > std::numeric_limits<int32_t>::max()) return std::nullopt;
  std::lock_guard<std::mutex> lock(mutex_);
  const auto it = rows_.find(static_cast<int32_t>(key));
  if (it == rows_.end()) return std::nullopt;
  return it->second;
}

bool ParamPageRegistry::Add(const ParamPageRow& row) {
  if (row.create == nullptr) return false;
  std::lock_guard<std::mutex> lock(mutex_);
  return rows_.emplace(row.key, row).second;
}

size_t ParamPageRegistry::Size() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return rows_.size();
}

}  // namespace qvwrapper
