/*
 * Adapts the schema page to a list of disks by changing how the answer is built and how a save is
 * read. Answer decodes the header once and merges it with each disk's fields from ItemToJson,
 * which sets the two sizes through Megabytes. ApplySave writes element 0 of the list over the
 * header block.
 */
#include "wrapper/params/system/SysInfHdd.h"

#include "wrapper/WireRecord.h"

namespace qvwrapper {

namespace {

constexpr uint32_t kTotalAt = 16;
constexpr uint32_t kFreeAt = 24;
constexpr uint32_t kMegabyteShift = 10;

// Joins two 32-bit halves, the low one first, before shifting, so 2097152 gives 2048. An item that
// ends before the field gives 0.
Json::UInt Megabytes(const std::vector<uint8_t>& item, uint32_t at) {
  if (item.size() < at + 8) return 0;
  const uint64_t v = uint64_t(WireU32(item.data() + at)) | (uint64_t(WireU32(item.data() + at + 4)) << 32);
  return Json::UInt(static_cast<uint32_t>(v >> kMegabyteShift));
}

}  // namespace

SysInfHdd::SysInfHdd() : SchemaPage(*FindParamSchema(kKey)) {}

Json::Value SysInfHdd::ItemToJson(const std::vector<uint8_t>& item, uint32_t index,
                                  const ParamCodecContext& context) const {
  Json::Value object = SchemaPage::ItemToJson(item, index, context);
  // Set after the schema's decoding, so these values win for both keys.
  object["HddTotalSize"] = Megabytes(item, kTotalAt);
  object["HddFreeSize"] = Megabytes(item, kFreeAt);
  return object;
}

Json::Value SysInfHdd::Answer(const ParamCache& blocks, const ParamCodecContext& context) const {
  Json::Value header(Json::objectValue);
  BlockToJson(blocks.lead.data(), blocks.lead.size(), schema().leadFields, schema().leadFieldCount, context,
              header);
  Json::Value list(Json::arrayValue);
  for (uint32_t i = 0; i < blocks.items.size(); ++i) {
    Json::Value disk = header;
    const Json::Value own = ItemToJson(blocks.items[i], i, context);
    // On a shared key the disk's own value replaces the header's.
    for (const std::string& key : own.getMemberNames()) disk[key] = own[key];
    list.append(disk);
  }
  return list;
}

bool SysInfHdd::ApplySave(const Json::Value& root, ParamCache& blocks, const ParamCodecContext& context,
                          ParamFault& fault) const {
  if (!root.isArray()) {
    fault = {"(root)", "not an array"};
    return false;
  }
  // Nothing to change counts as success and leaves the header as it was.
  if (root.empty() || root[0].isNull()) return true;
  if (!root[0].isObject()) {
    fault = {"[0]", "not an object"};
    return false;
  }
  if (!JsonToBlock(root[0], schema().leadFields, schema().leadFieldCount, context, blocks.lead.data(),
                   blocks.lead.size(), fault)) {
    fault.key = "[0]." + fault.key;
    return false;
  }
  return true;
}

}  // namespace qvwrapper
