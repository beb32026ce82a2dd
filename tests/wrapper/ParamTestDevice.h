// A device for the parameter page engine's tests, in place of the network
// SDK: the blocks of one message (a leading block and items) that queries
// read and accepted saves replace, the results it answers, and every query
// and save it received. Blocks are made from a schema row with a seeded
// pattern: each begins with its size, an item carries its channel at 4.
#pragma once

#include <cstdint>
#include <vector>

#include "wrapper/param/ParamSchema.h"
#include "wrapper/param/ParamTransport.h"

namespace wraptest {

class ParamTestDevice : public qvwrapper::ParamTransport {
 public:
  struct Sent {
    uint32_t message = 0;
    bool withHeader = false;
    std::vector<uint8_t> header;
    std::vector<std::vector<uint8_t>> items;
  };
  struct Asked {
    uint32_t message = 0;
    bool defaults = false;
    std::vector<uint8_t> header;
  };

  // Blocks of `schema`'s message: `channels` items (the capacity in the
  // array form), random bytes from `seed`; the defaults from another seed.
  ParamTestDevice(const qvwrapper::ParamPageSchema& schema, uint32_t channels, uint32_t seed);

  int Query(const qvwrapper::ParamQueryRequest& request, qvwrapper::ParamQueryReply& reply) override;
  int Save(uint32_t message, const std::vector<uint8_t>* header,
           const std::vector<std::vector<uint8_t>>& items) override;
  // Saves as Save does and keeps the wait asked for in lastWaitMs.
  int SaveWaiting(uint32_t message, const std::vector<uint8_t>* header,
                  const std::vector<std::vector<uint8_t>>& items, uint32_t waitMs) override;

  int queryResult = 1;  // 0 failed, 1 done, 2 no right
  int saveResult = 1;
  uint32_t lastWaitMs = 0;  // the wait of the last save (0: the SDK's own)
  std::vector<uint8_t> lead, defaultLead;
  std::vector<std::vector<uint8_t>> items, defaultItems;
  std::vector<Sent> saves;
  std::vector<Asked> queries;

  // A block of `size` bytes of pattern `seed`, its size first and, for an
  // item, its channel word at 4.
  static std::vector<uint8_t> Block(uint32_t size, uint32_t seed, int channel);
};

}  // namespace wraptest
