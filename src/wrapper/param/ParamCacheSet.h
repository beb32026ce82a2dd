// The parameter blocks of one device as its last successful query of each
// device message brought them, shared by every page key on that message
// (one key's save never sends back blocks another key changed since). A
// page holds the message's lease for the whole of its call, so two keys on
// one message never interleave; keys on other messages run side by side.
// Emptied when the device logs out: no save goes out without a query of the
// device since its login.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

namespace qvwrapper {

struct ParamCache {
  bool valid = false;  // a query of this message succeeded since login
  std::vector<uint8_t> lead;
  std::vector<std::vector<uint8_t>> items;
  uint32_t alarmOuts = 0;  // the device's alarm outputs when it was read
};

class ParamCacheSet {
 public:
  class Lease {
   public:
    Lease(std::mutex& mutex, ParamCache& cache) : m_lock(mutex), m_cache(&cache) {}
    ParamCache& operator*() const { return *m_cache; }
    ParamCache* operator->() const { return m_cache; }

   private:
    std::unique_lock<std::mutex> m_lock;
    ParamCache* m_cache;
  };

  ParamCacheSet() = default;
  ParamCacheSet(const ParamCacheSet&) = delete;
  ParamCacheSet& operator=(const ParamCacheSet&) = delete;

  // A page that holds several leases at once takes them in ascending order
  // of their messages, so that two pages never wait on each other.
  Lease Acquire(uint32_t message);
  // Forgets every message (the device logs out).
  void Clear();

 private:
  struct Entry {
    std::mutex mutex;
    ParamCache cache;
  };
  std::mutex m_mutex;
  std::map<uint32_t, std::unique_ptr<Entry>> m_entries;
};

}  // namespace qvwrapper
