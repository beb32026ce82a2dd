#include "wrapper/params/alarm/AlarmNewIO.h"

#include <string>
#include <utility>
#include <vector>

namespace qvwrapper {

namespace {

// The block's record of its three inputs; its other array fields are the
// PTZ tables, one row per input.
constexpr const char* kInputs = "Inputs";

bool IsTable(const ParamField& f) { return f.codec != ParamCodec::Record && f.rows == AlarmNewIO::kInputsPerBlock; }

}  // namespace

AlarmNewIO::AlarmNewIO() : SchemaPage(*FindParamSchema(kKey)) {}

Json::Value AlarmNewIO::Answer(const ParamCache& blocks, const ParamCodecContext& context) const {
  const ParamPageSchema& s = schema();
  const size_t n = blocks.items.size();
  std::vector<Json::Value> decoded(n, Json::Value(Json::objectValue));
  for (size_t b = 0; b < n; ++b)
    BlockToJson(blocks.items[b].data(), blocks.items[b].size(), s.itemFields, s.itemFieldCount, context, decoded[b]);
  Json::Value list(Json::arrayValue);
  for (uint32_t e = 0; e < kInputsPerBlock; ++e) {
    for (size_t b = 0; b < n; ++b) {
      // Each entry and row is taken once: moved, not copied.
      Json::Value element = std::move(decoded[b][kInputs][e]);
      for (uint32_t i = 0; i < s.itemFieldCount; ++i)
        if (IsTable(s.itemFields[i]))
          element[s.itemFields[i].key] = std::move(decoded[b][s.itemFields[i].key][e]);
      list.append(std::move(element));
    }
  }
  return list;
}

bool AlarmNewIO::ApplySave(const Json::Value& root, ParamCache& blocks, const ParamCodecContext& context,
                           ParamFault& fault) const {
  const ParamPageSchema& s = schema();
  if (!root.isArray()) {
    fault = {"(root)", "not an array"};
    return false;
  }
  const size_t n = blocks.items.size();
  if (root.size() > kInputsPerBlock * n) {
    fault = {"(root)", "more elements than the alarm inputs read"};
    return false;
  }
  // Element a is written through the block's fields narrowed to entry e:
  // the fields of the inputs' entry e, and row e of each table.
  std::vector<ParamField> narrowed;
  for (Json::ArrayIndex a = 0; a < root.size(); ++a) {
    const Json::Value& element = root[a];
    if (element.isNull()) continue;
    const std::string where = "[" + std::to_string(a) + "]";
    if (!element.isObject()) {
      fault = {where, "not an object"};
      return false;
    }
    const uint32_t e = a / uint32_t(n);
    narrowed.clear();
    for (uint32_t i = 0; i < s.itemFieldCount; ++i) {
      const ParamField& f = s.itemFields[i];
      if (f.codec == ParamCodec::Record) {
        for (uint32_t k = 0; k < f.fieldCount; ++k) {
          narrowed.push_back(f.fields[k]);
          narrowed.back().at += f.at + e * f.width;
        }
      } else if (IsTable(f)) {
        narrowed.push_back(f);
        narrowed.back().at = f.at + e * (f.stride != 0 ? f.stride : f.count * f.width);
        narrowed.back().rows = 1;
      }
    }
    std::vector<uint8_t>& block = blocks.items[a % n];
    if (!JsonToBlock(element, narrowed.data(), uint32_t(narrowed.size()), context, block.data(), block.size(),
                     fault)) {
      fault.key = where + "." + fault.key;
      return false;
    }
  }
  return true;
}

}  // namespace qvwrapper
