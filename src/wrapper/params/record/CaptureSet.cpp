/*
 * Reshapes each channel's decoded object, turning its picture-size arrays from rows into flat
 * lists once the base page has built them.
 */
#include "wrapper/params/record/CaptureSet.h"

#include "wrapper/params/record/ItemArrays.h"

namespace qvwrapper {

namespace {
const char* const kSizeKeys[] = {"MainResolutionWidth", "MainResolutionHeight", "SubResolutionWidth",
                                 "SubResolutionHeight"};
}  // namespace

CaptureSet::CaptureSet() : SchemaPage(*FindParamSchema(kKey)) {}

Json::Value CaptureSet::ItemToJson(const std::vector<uint8_t>& item, uint32_t index,
                                   const ParamCodecContext& context) const {
  Json::Value object = SchemaPage::ItemToJson(item, index, context);
  // [[1920], [1280], [704]] becomes [1920, 1280, 704]; a key the base page left out becomes an
  // empty list.
  for (const char* key : kSizeKeys) object[key] = FlattenRows(object[key]);
  return object;
}

}  // namespace qvwrapper
