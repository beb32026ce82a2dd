// How the engine's pages reach the device: one query or one save of a
// device message, results as the network SDK gives them (0 failed, 1 done,
// 2 no right). The real one goes through the network SDK on the page's
// connection (SdkParamTransport.h); tests hand in their own.
#pragma once

#include <cstdint>
#include <vector>

namespace qvwrapper {

struct ParamQueryRequest {
  uint32_t message = 0;
  bool defaults = false;                 // the factory defaults (217)
  const std::vector<uint8_t>* header = nullptr;  // the request header, or none
  uint32_t leadSize = 0;                 // the leading block, 0: none
  uint32_t itemSize = 0;                 // each item, 0: none
  uint32_t capacity = 0;                 // >0: the array form, this many items in place
};

struct ParamQueryReply {
  bool leadArrived = false;
  std::vector<uint8_t> lead;                // leadSize bytes, zeros when none arrived
  std::vector<std::vector<uint8_t>> items;  // itemSize bytes each (capacity of them in the array form)
};

class ParamTransport {
 public:
  virtual ~ParamTransport() = default;
  virtual int Query(const ParamQueryRequest& request, ParamQueryReply& reply) = 0;
  // The leading block as header (or none) and the items.
  virtual int Save(uint32_t message, const std::vector<uint8_t>* header,
                   const std::vector<std::vector<uint8_t>>& items) = 0;
  // A save that waits `waitMs` for the device's answer (0: the SDK's own
  // wait). A device side without waits saves as Save does.
  virtual int SaveWaiting(uint32_t message, const std::vector<uint8_t>* header,
                          const std::vector<std::vector<uint8_t>>& items, uint32_t /*waitMs*/) {
    return Save(message, header, items);
  }
  // A search the device runs on request (main type `message`, subtype 0, no
  // body): its list of `itemSize`-byte records. A device side that runs no
  // searches answers failure.
  virtual int Search(uint32_t /*message*/, uint32_t /*itemSize*/, std::vector<std::vector<uint8_t>>& items) {
    items.clear();
    return 0;
  }
};

}  // namespace qvwrapper
