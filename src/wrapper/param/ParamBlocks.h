// Binary parameter blocks of a device, read and written through the network
// SDK's parameter transactions, for the parameter pages: a block is an item
// record and a list of element records, each beginning with its own size.
#pragma once

#include <cstdint>
#include <vector>

#include "sdk/net/QVNet.h"

namespace qvwrapper {

struct ParamBlocks {
  std::vector<uint8_t> item;                   // itemSize bytes, its first u32 the size
  std::vector<std::vector<uint8_t>> elements;  // elementSize bytes each
};

enum class ParamOutcome { Done, NoRight, Failed };
enum class ParamValues { Current, Defaults };

// Reads block `type` with the page's record sizes (a device record of
// another size is padded or cut by the network SDK). Failed without a
// connection or with a zero item size.
ParamOutcome QueryParamBlocks(QVNetConnHandle connection, uint32_t type, ParamValues values, uint32_t itemSize,
                              uint32_t elementSize, ParamBlocks& out);
// Saves the item as the header and the elements as the items of block
// `type`. Every element must have the size its first u32 gives and all the
// same size, and the item at least 4 bytes with its size first; Failed
// otherwise, without traffic.
ParamOutcome SaveParamBlocks(QVNetConnHandle connection, uint32_t type, const ParamBlocks& blocks);

// 1 (done) and 2 (no right) map to themselves, the rest to failure: the
// save results of the pages.
int SaveResultOf(ParamOutcome outcome);

}  // namespace qvwrapper
