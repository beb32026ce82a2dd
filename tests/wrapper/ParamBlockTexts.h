// The char[n] fields of parameter blocks in tests: a text written zero-
// filled, a text read up to its first zero byte, and every text and secret
// field of a layout, nested records' too, made readable ("t<offset>"), so
// that a page's answer of a seeded block saves back to the same bytes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "wrapper/param/ParamSchema.h"

namespace wraptest {

void PutBlockText(std::vector<uint8_t>& block, uint32_t at, uint32_t width, const std::string& text);
std::string BlockText(const std::vector<uint8_t>& block, uint32_t at, uint32_t width);
void CleanBlockTexts(std::vector<uint8_t>& block, const qvwrapper::ParamField* fields, uint32_t count);

}  // namespace wraptest
