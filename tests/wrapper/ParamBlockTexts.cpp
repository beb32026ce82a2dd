/*
 * Reads and writes fixed-width texts inside raw byte blocks, and walks a layout's field table to
 * overwrite each text or secret with a short text naming its own offset. Offsets are not checked
 * against the block's size, so the layout must fit the block.
 */
#include "wrapper/ParamBlockTexts.h"

#include <algorithm>
#include <cstring>

namespace wraptest {

// Clearing the full width first removes old bytes behind a shorter text; a text that fills the
// field gets no terminator.
void PutBlockText(std::vector<uint8_t>& block, uint32_t at, uint32_t width, const std::string& text) {
  std::memset(block.data() + at, 0, width);
  std::memcpy(block.data() + at, text.data(), std::min<size_t>(width, text.size()));
}

std::string BlockText(const std::vector<uint8_t>& block, uint32_t at, uint32_t width) {
  const char* p = reinterpret_cast<const char*>(block.data() + at);
  return std::string(p, strnlen(p, width));
}

namespace {

void CleanTextsAt(std::vector<uint8_t>& block, uint32_t base, const qvwrapper::ParamField* fields, uint32_t count) {
  for (uint32_t i = 0; i < count; ++i) {
    const qvwrapper::ParamField& f = fields[i];
    const uint32_t entries = f.count == 0 ? 1 : f.count;
    // A nested record's texts, in every entry of an array of records.
    if (f.codec == qvwrapper::ParamCodec::Record) {
      // Offsets add up through the nesting: with base 0, a record at 100 of width 20 has entry 2
      // at 140, and its text at 4 becomes "t144".
      for (uint32_t e = 0; e < entries; ++e) CleanTextsAt(block, base + f.at + e * f.width, f.fields, f.fieldCount);
      continue;
    }
    if (f.codec != qvwrapper::ParamCodec::Text && f.codec != qvwrapper::ParamCodec::Secret) continue;
    // Every entry of an array of texts (rows of lines).
    for (uint32_t e = 0; e < entries; ++e) {
      const uint32_t at = base + f.at + e * f.width;
      PutBlockText(block, at, f.width, "t" + std::to_string(at));
    }
  }
}

}  // namespace

void CleanBlockTexts(std::vector<uint8_t>& block, const qvwrapper::ParamField* fields, uint32_t count) {
  CleanTextsAt(block, 0, fields, count);
}

}  // namespace wraptest
