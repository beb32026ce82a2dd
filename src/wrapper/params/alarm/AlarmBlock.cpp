#include "wrapper/params/alarm/AlarmBlock.h"

#include <string>

namespace qvwrapper {

namespace {

constexpr const char* kDelay = "RecordDelayTime";
constexpr size_t kMostDigits = 3;  // a byte's code

// The code of a decimal text of digits alone; false for any other text.
bool DecimalCode(const std::string& text, uint32_t& code) {
  if (text.empty() || text.size() > kMostDigits) return false;
  code = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return false;
    code = code * 10 + uint32_t(c - '0');
  }
  return true;
}

}  // namespace

AlarmBlock::AlarmBlock() : SchemaPage(*FindParamSchema(kKey)) {}

bool AlarmBlock::ApplySave(const Json::Value& root, ParamCache& blocks, const ParamCodecContext& context,
                           ParamFault& fault) const {
  if (!root.isObject()) return SchemaPage::ApplySave(root, blocks, context, fault);
  const Json::Value& delay = root[kDelay];
  if (delay.isNull() || (delay.isNumeric() && !delay.isBool())) return SchemaPage::ApplySave(root, blocks, context, fault);
  uint32_t code = 0;
  if (!delay.isString() || !DecimalCode(delay.asString(), code)) {
    fault = {kDelay, "neither decimal text nor a number"};
    return false;
  }
  Json::Value numbered = root;
  numbered[kDelay] = Json::UInt(code);  // the field's range is checked as for a number
  return SchemaPage::ApplySave(numbered, blocks, context, fault);
}

}  // namespace qvwrapper
