/*
 * Turns the device's address slots into a list and a list back into slots. The first address byte
 * is the mark both directions share: listing stops where it is 0, and a save writes 0 there to
 * drop a slot. QueryAll with data raises m_cameraChannels for one call, and QueryHeader reads it
 * to choose the channels asked.
 */
#include "wrapper/params/network/IPFilter.h"

#include <utility>

#include "wrapper/JsonText.h"
#include "wrapper/WireRecord.h"

namespace qvwrapper {

namespace {

constexpr const char* kList = "IpInfo";
constexpr uint32_t kAddressAt = 8;  // the slot's first address byte
constexpr uint32_t kCameraChannelMask = 0x0000FFFF;

// A slot too short to hold the byte counts as empty, so the index stays inside the item.
bool EmptySlot(const std::vector<uint8_t>& item) { return item.size() <= kAddressAt || item[kAddressAt] == 0; }

}  // namespace

IPFilter::IPFilter() : SchemaPage(*FindParamSchema(kKey)) {}

std::vector<uint8_t> IPFilter::QueryHeader() const {
  if (!m_cameraChannels) return ChannelHeader(-1);
  std::vector<uint8_t> header = ChannelHeader(-1);
  // The header's first word stays; all channel words are cleared before the first gets bits 0 to
  // 15.
  std::fill(header.begin() + 4, header.end(), 0);
  WirePutU32(header.data() + 4, kCameraChannelMask);
  return header;
}

std::string IPFilter::QueryAll(const std::string& data) {
  Json::Value root;
  if (data == "null" || !ParseJsonText(data.c_str(), root) || !root.isObject()) return kErr;
  const Json::Value& ch = root["ch"];
  // Only a number equal to 0 narrows the query; a missing "ch" or the text "0" asks every channel.
  m_cameraChannels = ch.isIntegral() && ch.asInt64() == 0;
  std::string answer = SchemaPage::QueryAll(false);
  // Reset so that a later query without data does not inherit the narrowed mask.
  m_cameraChannels = false;
  return answer;
}

Json::Value IPFilter::Answer(const ParamCache& blocks, const ParamCodecContext& context) const {
  Json::Value answer(Json::objectValue);
  BlockToJson(blocks.lead.data(), blocks.lead.size(), schema().leadFields, schema().leadFieldCount, context, answer);
  Json::Value list(Json::arrayValue);
  // Listed up to the first empty slot; a list without one is listed whole.
  for (uint32_t i = 0; i < blocks.items.size() && !EmptySlot(blocks.items[i]); ++i)
    list.append(ItemToJson(blocks.items[i], i, context));
  // Counts the listed slots: first address bytes 192, 10, 0, 172 give 2, and the fourth slot stays
  // unseen.
  answer["Count"] = Json::UInt(list.size());
  if (!list.empty()) answer[kList] = std::move(list);
  return answer;
}

bool IPFilter::ApplySave(const Json::Value& root, ParamCache& blocks, const ParamCodecContext& context,
                         ParamFault& fault) const {
  if (!root.isObject()) {
    fault = {"(root)", "not an object"};
    return false;
  }
  const Json::Value& list = root[kList];
  if (!list.isNull() && !list.isArray()) {
    fault = {kList, "not an array"};
    return false;
  }
  if (!SchemaPage::ApplySave(root, blocks, context, fault)) return false;
  // For a list of 2 over 5 slots, the loop below zeroes the address byte of slots 2, 3 and 4 and
  // keeps their other bytes; an empty array empties every slot.
  if (list.isNull()) return true;  // without "IpInfo" the slots keep their bytes
  // Every slot the list does not fill is emptied.
  for (size_t i = list.size(); i < blocks.items.size(); ++i)
    if (blocks.items[i].size() > kAddressAt) blocks.items[i][kAddressAt] = 0;
  return true;
}

}  // namespace qvwrapper
