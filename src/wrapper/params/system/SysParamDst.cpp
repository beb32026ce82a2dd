/*
 * Folds full years in the daylight-saving dates of a save into the single byte the device stores,
 * then hands the save to SchemaPage, which does the rest of the work.
 */
#include "wrapper/params/system/SysParamDst.h"

namespace qvwrapper {

namespace {
constexpr const char* kRule = "DSTSet";
const char* const kDates[] = {"StartDate", "EndDate"};
constexpr Json::LargestInt kByteMax = 255;
constexpr Json::LargestInt kYearBias = 48;  // (2000 + 48) mod 256 = 0
}  // namespace

SysParamDst::SysParamDst() : SchemaPage(*FindParamSchema(kKey)) {}

Json::Value SysParamDst::DateEntry(const Json::Value& entry) {
  // The year 2024 gives 2072 & 255 = 24, and 2000 gives 0. Negative numbers, fractions and texts
  // pass through unchanged.
  if (!entry.isUInt64() || entry.asUInt64() <= uint64_t(kByteMax)) return entry;
  return Json::UInt((entry.asUInt64() + kYearBias) & kByteMax);
}

bool SysParamDst::ApplySave(const Json::Value& root, ParamCache& blocks, const ParamCodecContext& context,
                            ParamFault& fault) const {
  if (!root.isObject() || !root[kRule].isObject()) return SchemaPage::ApplySave(root, blocks, context, fault);
  // The caller's root is const, so the years are folded in a copy.
  Json::Value stored = root;
  for (const char* key : kDates) {
    Json::Value& date = stored[kRule][key];
    if (!date.isArray()) continue;
    for (Json::Value& entry : date) entry = DateEntry(entry);
  }
  return SchemaPage::ApplySave(stored, blocks, context, fault);
}

}  // namespace qvwrapper
