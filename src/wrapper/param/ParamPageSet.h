// The parameter pages of one device: each made on first use from its
// registry row and kept until the device is destroyed. Calls of one page run
// one at a time (a page keeps the records it converts between its steps);
// calls of different pages run side by side.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>

#include "sdk/net/QVNet.h"
#include "wrapper/param/CParamBase.h"
#include "wrapper/param/ParamCacheSet.h"

class CQVDevice;

namespace qvwrapper {

class ParamPageSet {
 public:
  explicit ParamPageSet(CQVDevice* device) : device_(device) {}
  ParamPageSet(const ParamPageSet&) = delete;
  ParamPageSet& operator=(const ParamPageSet&) = delete;

  // Runs `op` on the page of `key` with `connection` handed to it for the
  // call. False, without a call, when no page is registered under the key.
  bool Run(int64_t key, QVNetConnHandle connection, const std::function<void(CParamBase&)>& op);
  // Tells every page made so far that the device logs out, and forgets the
  // blocks its pages read: the next save needs a query first.
  void OnLogout(QVNetConnHandle connection);

 private:
  struct Slot {
    std::mutex call;
    std::unique_ptr<CParamBase> page;
  };
  Slot* SlotOf(int64_t key);

  CQVDevice* const device_;
  ParamCacheSet caches_;
  std::mutex mutex_;
  std::map<int64_t, std::unique_ptr<Slot>> slots_;
};

}  // namespace qvwrapper
