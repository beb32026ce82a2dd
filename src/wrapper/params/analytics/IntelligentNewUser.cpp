/*
 * Rewrites unsigned 16-bit Rect members of a save as their signed values, then leaves the save
 * itself to SchemaPage.
 */
#include "wrapper/params/analytics/IntelligentNewUser.h"

namespace qvwrapper {

namespace {

constexpr int64_t kUnsignedLow = 0x8000;
constexpr int64_t kUnsignedHigh = 0xFFFF;
constexpr int64_t kWrap = 0x10000;

}  // namespace

IntelligentNewUser::IntelligentNewUser() : SchemaPage(*FindParamSchema(kKey)) {}

bool IntelligentNewUser::ApplySave(const Json::Value& root, ParamCache& blocks, const ParamCodecContext& context,
                                   ParamFault& fault) const {
  if (!root.isArray()) return SchemaPage::ApplySave(root, blocks, context, fault);
  // root is const, so the rewriting happens on a copy, which is what SchemaPage then receives.
  Json::Value signedRects = root;
  for (Json::Value& element : signedRects) {
    if (!element.isObject() || !element["Rect"].isObject()) continue;
    for (const char* key : {"x", "y", "w", "h"}) {
      Json::Value& member = element["Rect"][key];
      // Beyond 64-bit integers (asInt64 would throw) and other types: left
      // to the field's own checks, which refuse them.
      if (!member.isInt64() || member.isBool()) continue;
      const int64_t n = member.asInt64();
      // Subtracting 65536 gives the same 16 bits read as signed: 65535 becomes -1 and 32768
      // becomes -32768, while 32767 and -1 pass unchanged.
      if (n >= kUnsignedLow && n <= kUnsignedHigh) member = Json::Int64(n - kWrap);
    }
  }
  return SchemaPage::ApplySave(signedRects, blocks, context, fault);
}

}  // namespace qvwrapper
