/*
 * Merges one device-wide header with the per-channel blocks in the JSON, and splits them again on
 * a save. Answer decodes the header once and copies it into each channel's object; ApplySave
 * writes the elements first and then takes the header from a single chosen element.
 */
#include "wrapper/params/record/RecConfig.h"

#include <string>

#include "wrapper/params/record/ItemArrays.h"

namespace qvwrapper {

namespace {

constexpr Json::ArrayIndex kCapabilities = 8;
constexpr const char* kCurrent = "curCh";
const char* const kCapabilityKeys[] = {"BitrateRange", "FrameRateMin", "FrameRateMax", "ResolutionWidth",
                                       "ResolutionHight"};

}  // namespace

RecConfig::RecConfig() : SchemaPage(*FindParamSchema(kKey)) {}

Json::Value RecConfig::ItemToJson(const std::vector<uint8_t>& item, uint32_t index,
                                  const ParamCodecContext& context) const {
  Json::Value object = SchemaPage::ItemToJson(item, index, context);
  // An array of ten entries is cut to its first eight.
  for (const char* key : kCapabilityKeys) object[key] = WrapItems(object[key], kCapabilities);
  return object;
}

Json::Value RecConfig::Answer(const ParamCache& blocks, const ParamCodecContext& context) const {
  Json::Value header(Json::objectValue);
  BlockToJson(blocks.lead.data(), blocks.lead.size(), schema().leadFields, schema().leadFieldCount, context,
              header);
  Json::Value list(Json::arrayValue);
  for (uint32_t i = 0; i < blocks.items.size(); ++i) {
    Json::Value element = ItemToJson(blocks.items[i], i, context);
    // On a name both share, the header's value replaces the channel's.
    for (const std::string& key : header.getMemberNames()) element[key] = header[key];
    list.append(element);
  }
  return list;
}

bool RecConfig::ApplySave(const Json::Value& root, ParamCache& blocks, const ParamCodecContext& context,
                          ParamFault& fault) const {
  if (!ApplyElements(root, blocks, context, fault)) return false;
  // Without elements there is no header to take, and the lookup of element 0 below needs one.
  if (root.empty()) return true;
  const Json::Value& current = root[0][kCurrent];
  if (!current.isNull() && !current.isUInt64()) {
    fault = {std::string("[0].") + kCurrent, "not a channel number"};
    return false;
  }
  // A missing "curCh" means element 0.
  const uint64_t k = current.isNull() ? 0 : current.asUInt64();
  // Compared in 64 bits before the cast below, which would otherwise turn 4294967296 into 0. A
  // list of four accepts 0 to 3.
  if (k >= root.size()) {
    fault = {std::string("[0].") + kCurrent, "names no element of the list"};
    return false;
  }
  const Json::Value& chosen = root[Json::ArrayIndex(k)];
  // A null element carries no settings, so the header stays as it is in the block.
  if (chosen.isNull()) return true;
  if (!JsonToBlock(chosen, schema().leadFields, schema().leadFieldCount, context, blocks.lead.data(),
                   blocks.lead.size(), fault)) {
    // Adds the element's place to the key, so a fault in element 2 is reported under "[2].".
    fault.key = "[" + std::to_string(k) + "]." + fault.key;
    return false;
  }
  return true;
}

}  // namespace qvwrapper
