#include "wrapper/ParamBlockTexts.h"

#include <algorithm>
#include <cstring>

namespace wraptest {

void PutBlockText(std::vector<uint8_t>& block, uint32_t at, uint32_t width, const std::string& text) {
  std::memset(block.data() + at, 0, width);
  std::memcpy(block.data() + at, text.data(), std::min<size_t>(width, text.size()));
}

std::string BlockText(const std::vector<uint8_t>& block, uint32_t at, uint32_t width) {
  const char* p = reinterpret_cast<const char*>(block.data() + at);
  return std::string(p, strnlen(p, width));
}

void CleanBlockTexts(std::vector<uint8_t>& block, const qvwrapper::ParamField* fields, uint32_t count) {
  for (uint32_t i = 0; i < count; ++i)
    if (fields[i].codec == qvwrapper::ParamCodec::Text || fields[i].codec == qvwrapper::ParamCodec::Secret)
      PutBlockText(block, fields[i].at, fields[i].width, "t" + std::to_string(fields[i].at));
}

}  // namespace wraptest
