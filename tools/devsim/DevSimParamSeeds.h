// The simulator's starting blocks for every parameter message of the
// client's schema (DevSimParamLayouts.h): a leading block where the message
// has one, a block per channel (the array form's capacity of blocks, or none
// for one-block messages). Every block begins with its size; a channel's
// block carries its channel at 4 (bit c below 32, 0xFFFF0000 | c above), as
// a device tells a block's channel. The other bytes follow a pattern of the
// message, the channel and the offset, another one for the factory
// defaults, so a test sees which bytes a save changed and that no two
// blocks are alike.
#pragma once

#include <cstdint>

#include "devsim/DevSimParamLayouts.h"
#include "devsim/DevSimParamStore.h"

namespace devsim {

// Byte `offset` of the seed of a block (channel -1: the leading block).
uint8_t ParamSeedByte(uint16_t message, int channel, uint32_t offset, bool defaults);
ParamBlock ParamSeedBlock(const SimParamLayout& layout, uint32_t channels, bool defaults);
// The channel word at 4 of channel c's block.
uint32_t ParamChannelWord(uint32_t channel);

}  // namespace devsim
