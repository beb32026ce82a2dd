/*
 * Shapes each channel's recording state for reading. ItemToJson lets the base page decode the
 * block, then either replaces the object with the channel index alone or adds derived members and
 * drops the raw ones they came from.
 */
#include "wrapper/params/record/RecInfo.h"

#include <string>

namespace qvwrapper {

namespace {
constexpr const char* kPresent = "Present";
constexpr const char* kWidth = "ResolutionWidth";
constexpr const char* kHeight = "ResolutionHeight";
}  // namespace

RecInfo::RecInfo() : SchemaPage(*FindParamSchema(kKey)) {}

int RecInfo::SaveAll(const std::string&) { return kSaveFailed; }

Json::Value RecInfo::ItemToJson(const std::vector<uint8_t>& item, uint32_t index,
                                const ParamCodecContext& context) const {
  Json::Value object = SchemaPage::ItemToJson(item, index, context);
  if (object[kPresent].asUInt() == 0) {
    Json::Value alone(Json::objectValue);
    alone["ch"] = Json::UInt(index);
    return alone;
  }
  object["ChnNo"] = Json::UInt(index);
  // 1920 and 1080 give "1920 x 1080". The raw members may be removed only after this.
  object["Resolution"] = std::to_string(object[kWidth].asUInt()) + " x " + std::to_string(object[kHeight].asUInt());
  object.removeMember(kPresent);
  object.removeMember(kWidth);
  object.removeMember(kHeight);
  return object;
}

}  // namespace qvwrapper
