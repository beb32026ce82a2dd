/*
 * Maps a flat list of alarm inputs onto device blocks that hold three inputs each. EntryFields
 * gives the block's fields shifted to one input, and both the direct answer and the save work
 * through them, while Answer decodes whole blocks and picks them apart. All three ways must keep
 * the same element order, or a save would land in another input than the one shown.
 */
#include "wrapper/params/alarm/AlarmNewIO.h"

#include <string>
#include <utility>
#include <vector>

#include "wrapper/param/ParamBlockText.h"

namespace qvwrapper {

namespace {

// The block's record of its three inputs; its other array fields are the
// PTZ tables, one row per input.
constexpr const char* kInputs = "Inputs";

// A field that is neither a record nor three rows long is left out of the elements, in the answer
// and in the save alike.
bool IsTable(const ParamField& f) { return f.codec != ParamCodec::Record && f.rows == AlarmNewIO::kInputsPerBlock; }

}  // namespace

AlarmNewIO::AlarmNewIO() : DirectHooksPage(*FindParamSchema(kKey)) {}

Json::Value AlarmNewIO::Answer(const ParamCache& blocks, const ParamCodecContext& context) const {
  const ParamPageSchema& s = schema();
  const size_t n = blocks.items.size();
  std::vector<Json::Value> decoded(n, Json::Value(Json::objectValue));
  for (size_t b = 0; b < n; ++b)
    BlockToJson(blocks.items[b].data(), blocks.items[b].size(), s.itemFields, s.itemFieldCount, context, decoded[b]);
  Json::Value list(Json::arrayValue);
  // Entries run outside and blocks inside: with two blocks, elements 0 and 1 are entry 0 of blocks
  // 0 and 1, and element 2 is entry 1 of block 0.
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

std::vector<ParamField> AlarmNewIO::EntryFields(uint32_t e) const {
  const ParamPageSchema& s = schema();
  std::vector<ParamField> narrowed;
  for (uint32_t i = 0; i < s.itemFieldCount; ++i) {
    const ParamField& f = s.itemFields[i];
    if (f.codec == ParamCodec::Record) {
      for (uint32_t k = 0; k < f.fieldCount; ++k) {
        narrowed.push_back(f.fields[k]);
        // Offsets inside the record count from its start. For a record at 100 with width 40, a
        // field at 8 moves to 188 for entry 2.
        narrowed.back().at += f.at + e * f.width;
      }
    } else if (IsTable(f)) {
      narrowed.push_back(f);
      // A stride of 0 means the rows are packed: a table at 400 with 16 cells of 4 bytes has row 2
      // at 528.
      narrowed.back().at = f.at + e * (f.stride != 0 ? f.stride : f.count * f.width);
      narrowed.back().rows = 1;
    }
  }
  return narrowed;
}

void AlarmNewIO::WriteAnswer(const ParamCache& blocks, const ParamCodecContext& context, FastJsonWriter& out) const {
  // A block shorter than its layout (never one the device sends) is
  // answered through the values, whose entries past its end differ.
  for (const std::vector<uint8_t>& block : blocks.items) {
    if (block.size() < schema().itemSize) {
      out.Value(Answer(blocks, context));
      return;
    }
  }
  const size_t n = blocks.items.size();
  out.Char('[');
  bool first = true;
  for (uint32_t e = 0; e < kInputsPerBlock; ++e) {
    // The fields depend on the entry alone, so they are built once and used for every block.
    const std::vector<ParamField> fields = EntryFields(e);
    const ParamBlockText entry(fields.data(), uint32_t(fields.size()));
    for (size_t b = 0; b < n; ++b) {
      if (!first) out.Char(',');
      first = false;
      entry.Write(blocks.items[b].data(), blocks.items[b].size(), context, out);
    }
  }
  out.Char(']');
}

template <class V>
bool AlarmNewIO::SaveText(const V& root, ParamCache& blocks, const ParamCodecContext& context,
                            ParamFault& fault) const {
  if (!root.isArray()) {
    fault = {"(root)", "not an array"};
    return false;
  }
  const size_t n = blocks.items.size();
  // With no blocks the limit is 0, so a list that passes has no elements and the division and
  // remainder by n below are never reached.
  if (root.size() > kInputsPerBlock * n) {
    fault = {"(root)", "more elements than the alarm inputs read"};
    return false;
  }
  // Element a is written through the block's fields narrowed to its entry.
  std::vector<ParamField> entries[kInputsPerBlock];
  for (uint32_t e = 0; e < kInputsPerBlock && n > 0; ++e) entries[e] = EntryFields(e);
  for (auto it = root.begin(); it != root.end(); ++it) {
    const uint32_t a = it.index();
    const auto& element = *it;
    if (element.isNull()) continue;
    const std::string where = "[" + std::to_string(a) + "]";
    if (!element.isObject()) {
      fault = {where, "not an object"};
      return false;
    }
    // With four blocks, element 9 is entry 2 (9 / 4) of block 1 (9 % 4).
    const std::vector<ParamField>& narrowed = entries[a / uint32_t(n)];
    std::vector<uint8_t>& block = blocks.items[a % n];
    if (!JsonToBlock(element, narrowed.data(), uint32_t(narrowed.size()), context, block.data(), block.size(),
                     fault)) {
      fault.key = where + "." + fault.key;
      return false;
    }
  }
  return true;
}

// The template's body is in this source file, so the two root types it is used with are
// instantiated here; a further type needs its own line, or callers elsewhere fail to link.
template bool AlarmNewIO::SaveText(const Json::Value&, ParamCache&, const ParamCodecContext&, ParamFault&) const;
template bool AlarmNewIO::SaveText(const ParamJsonTree::Node&, ParamCache&, const ParamCodecContext&, ParamFault&) const;

}  // namespace qvwrapper
