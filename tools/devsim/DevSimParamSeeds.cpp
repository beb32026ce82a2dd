/*
 * Computes each seed byte from its message, channel and offset alone, so blocks need no stored
 * data and a test can work out any expected byte.
 */
#include "devsim/DevSimParamSeeds.h"

#include "sdk/base/ByteOrder.h"

namespace devsim {

uint8_t ParamSeedByte(uint16_t message, int channel, uint32_t offset, bool defaults) {
  // Message 1, channel 0, offset 8 gives 104 + 29 + 7 = 140, and 140 ^ 0xA5 = 41 for the defaults.
  // Channel -1 makes the channel term zero.
  const uint32_t v = offset * 13u + uint32_t(channel + 1) * 29u + message * 7u;
  return static_cast<uint8_t>(defaults ? (v ^ 0xA5u) : v);
}

uint32_t ParamChannelWord(uint32_t channel) { return channel < 32 ? (1u << channel) : (0xFFFF0000u | channel); }

namespace {

std::vector<uint8_t> ParamSeedOne(uint16_t message, int channel, uint32_t size, bool defaults) {
  std::vector<uint8_t> block(size);
  for (uint32_t i = 0; i < size; ++i) block[i] = ParamSeedByte(message, channel, i, defaults);
  // The size and channel words overwrite the pattern, so they must follow the loop; blocks too
  // short for a word go without it.
  if (size >= 4) PutLeU32(block.data(), size);
  if (channel >= 0 && size >= 8) PutLeU32(block.data() + 4, ParamChannelWord(uint32_t(channel)));
  return block;
}

}  // namespace

ParamBlock ParamSeedBlock(const SimParamLayout& layout, uint32_t channels, bool defaults) {
  ParamBlock block;
  // Messages without a leading block answer the 4-byte block of its size alone.
  block.item = layout.lead != 0 ? ParamSeedOne(layout.message, -1, layout.lead, defaults) : ParamSeedOne(layout.message, -1, 4, defaults);
  const uint32_t items = layout.perChannel ? channels : layout.capacity;
  if (layout.item != 0)
    for (uint32_t c = 0; c < items; ++c) block.list.push_back(ParamSeedOne(layout.message, int(c), layout.item, defaults));
  return block;
}

}  // namespace devsim
