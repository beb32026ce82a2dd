// The layouts of the device parameter messages the simulator keeps, one row
// per message, generated from the parameter schema the client's pages are
// built from (tools/paramschema): the leading block's and each item's size,
// the array form's capacity, and whether the message has a block per
// channel.
#pragma once

#include <cstdint>
#include <vector>

namespace devsim {

struct SimParamLayout {
  uint16_t message;
  uint32_t lead;      // 0: none
  uint32_t item;      // 0: none
  uint32_t capacity;  // the array form's items, 0 otherwise
  bool perChannel;    // one item per channel
};

const std::vector<SimParamLayout>& SimParamLayouts();

}  // namespace devsim
