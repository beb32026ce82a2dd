/*
 * Answers queries from blocks held in memory and lets accepted saves replace them, so a later
 * query reads back what was saved. The constructor fills current and default blocks from different
 * seeds, which lets a test tell the two apart. Each query and save is recorded before its result
 * is decided, refused ones included.
 */
#include "wrapper/ParamTestDevice.h"

#include <random>

#include "sdk/base/ByteOrder.h"

namespace wraptest {

using qvwrapper::ParamQueryReply;
using qvwrapper::ParamQueryRequest;
using qvwrapper::ParamShape;

std::vector<uint8_t> ParamTestDevice::Block(uint32_t size, uint32_t seed, int channel) {
  // The same size, seed and channel always give the same bytes; the leading block passes channel
  // -1, which adds 0 to the seed.
  std::mt19937 random(seed * 7919u + uint32_t(channel + 1));
  std::vector<uint8_t> block(size);
  for (uint8_t& b : block) b = static_cast<uint8_t>(random());
  if (size >= 4) PutLeU32(block.data(), size);
  // Channels below 32 are written as a single bit, higher ones as a number under 0xFFFF: channel 3
  // gives 0x00000008, channel 32 gives 0xFFFF0020.
  if (channel >= 0 && size >= 8)
    PutLeU32(block.data() + 4, channel < 32 ? (1u << channel) : (0xFFFF0000u | uint32_t(channel)));
  return block;
}

ParamTestDevice::ParamTestDevice(const qvwrapper::ParamPageSchema& schema, uint32_t channels, uint32_t seed) {
  // The array form always has its full capacity of items, whatever `channels` says.
  const uint32_t count = schema.shape == ParamShape::Array ? schema.capacity : channels;
  if (schema.leadSize != 0) {
    lead = Block(schema.leadSize, seed, -1);
    defaultLead = Block(schema.leadSize, seed + 1000, -1);
  }
  if (schema.itemSize != 0) {
    for (uint32_t c = 0; c < count; ++c) {
      items.push_back(Block(schema.itemSize, seed, int(c)));
      defaultItems.push_back(Block(schema.itemSize, seed + 1000, int(c)));
    }
  }
}

int ParamTestDevice::Query(const ParamQueryRequest& request, ParamQueryReply& reply) {
  queries.push_back({request.message, request.defaults,
                     request.header != nullptr ? *request.header : std::vector<uint8_t>()});
  reply = ParamQueryReply();
  if (queryResult == 0) return 0;
  const auto& fromLead = request.defaults ? defaultLead : lead;
  const auto& fromItems = request.defaults ? defaultItems : items;
  reply.lead = fromLead;
  // The request decides the size: a longer block is cut and a shorter one padded with zeros.
  reply.lead.resize(request.leadSize, 0);
  reply.leadArrived = request.leadSize != 0;
  if (queryResult == 2) {
    // A device refusing for lack of rights sends no blocks.
    reply.lead.assign(request.leadSize, 0);
    if (request.capacity != 0) reply.items.assign(request.capacity, std::vector<uint8_t>(request.itemSize, 0));
    return 2;
  }
  for (size_t c = 0; c < fromItems.size(); ++c) {
    // A header of 36 bytes or more holds a 32-byte channel mask from byte 4, one bit per item.
    // Item 10 is tested at mask byte 1, bit 2, and skipped when clear; items from 256 on are past
    // the mask and are sent regardless.
    if (request.header != nullptr && request.header->size() >= 36 && c < 256) {
      const uint8_t* mask = request.header->data() + 4;
      if (((mask[c / 8] >> (c % 8)) & 1) == 0) continue;
    }
    std::vector<uint8_t> item = fromItems[c];
    item.resize(request.itemSize, 0);
    reply.items.push_back(std::move(item));
  }
  return queryResult;
}

int ParamTestDevice::Save(uint32_t message, const std::vector<uint8_t>* header,
                          const std::vector<std::vector<uint8_t>>& sent) {
  saves.push_back({message, header != nullptr, header != nullptr ? *header : std::vector<uint8_t>(), sent});
  // Only result 1 changes the stored blocks, and a save without a header keeps the leading block.
  if (saveResult == 1) {
    if (header != nullptr) lead = *header;
    items = sent;
  }
  return saveResult;
}

int ParamTestDevice::SaveWaiting(uint32_t message, const std::vector<uint8_t>* header,
                                 const std::vector<std::vector<uint8_t>>& sent, uint32_t waitMs) {
  lastWaitMs = waitMs;
  return Save(message, header, sent);
}

}  // namespace wraptest
