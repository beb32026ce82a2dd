/*
 * Shows a header block and one item slot as a single flat JSON object, and on a save spreads such
 * an object over the two again. Answer and ApplySave both pick the last item delivered, so the
 * slot that was shown is the one written.
 */
#include "wrapper/params/network/FTP.h"

#include <utility>

namespace qvwrapper {

FTP::FTP() : SchemaPage(*FindParamSchema(kKey)) {}

Json::Value FTP::Answer(const ParamCache& blocks, const ParamCodecContext& context) const {
  Json::Value answer(Json::objectValue);
  BlockToJson(blocks.lead.data(), blocks.lead.size(), schema().leadFields, schema().leadFieldCount, context, answer);
  if (!blocks.items.empty()) {
    // Decoded into the same object as the header, so the slot's keys stand beside the header's.
    const std::vector<uint8_t>& slot = blocks.items.back();
    BlockToJson(slot.data(), slot.size(), schema().itemFields, schema().itemFieldCount, context, answer);
  }
  return answer;
}

bool FTP::ApplySave(const Json::Value& root, ParamCache& blocks, const ParamCodecContext& context,
                    ParamFault& fault) const {
  if (!root.isObject()) {
    fault = {"(root)", "not an object"};
    return false;
  }
  if (!JsonToBlock(root, schema().leadFields, schema().leadFieldCount, context, blocks.lead.data(),
                   blocks.lead.size(), fault))
    return false;
  if (blocks.items.empty()) return true;
  // The slot is the last item delivered; it goes out alone.
  std::vector<std::vector<uint8_t>> slot;
  slot.push_back(std::move(blocks.items.back()));
  // The last item had to be moved out first, since this assignment drops the old list: items A, B,
  // C become C alone.
  blocks.items = std::move(slot);
  std::vector<uint8_t>& item = blocks.items.front();
  return JsonToBlock(root, schema().itemFields, schema().itemFieldCount, context, item.data(), item.size(), fault);
}

}  // namespace qvwrapper
