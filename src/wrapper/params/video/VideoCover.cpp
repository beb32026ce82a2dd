/*
 * Decodes and saves a block whose mask bytes mean different things from one mode to the next.
 * Reading lets the schema decode both forms, then blanks or drops what the mode does not use;
 * saving removes the unused form from the text before the schema writes it.
 */
#include "wrapper/params/video/VideoCover.h"

namespace qvwrapper {

namespace {

constexpr const char* kRects = "VideoCoverArea";
constexpr const char* kGrid = "regionSonix";
constexpr uint32_t kModeAt = 8;
constexpr uint32_t kRectCount = 8;
constexpr uint32_t kGridBytes = 48;
constexpr uint8_t kRectMode = 0;
constexpr uint8_t kGridMode = 1;

// A byte 8 of 0x05 gives (5 >> 2) & 3 = 1, the grid; a block too short to hold that byte counts as
// rectangles.
uint8_t ShelterMode(const std::vector<uint8_t>& item) { return item.size() > kModeAt ? (item[kModeAt] >> 2) & 3 : 0; }

}  // namespace

Json::Value VideoCover::ItemToJson(const std::vector<uint8_t>& item, uint32_t index,
                                   const ParamCodecContext& context) const {
  Json::Value object = SchemaPage::ItemToJson(item, index, context);
  const uint8_t mode = ShelterMode(item);
  if (mode == kRectMode) {
    Json::Value zeros(Json::arrayValue);
    for (uint32_t i = 0; i < kGridBytes; ++i) zeros.append(0);
    object[kGrid] = zeros;
  } else if (mode == kGridMode) {
    Json::Value rects(Json::arrayValue);
    for (uint32_t i = 0; i < kRectCount; ++i) {
      Json::Value rect(Json::objectValue);
      for (const char* key : {"CoverSwitch", "x", "y", "w", "h"}) rect[key] = 0;
      rects.append(rect);
    }
    object[kRects] = rects;
  } else {
    object.removeMember(kRects);
    object.removeMember(kGrid);
  }
  return object;
}

bool VideoCover::ApplySave(const Json::Value& root, ParamCache& blocks, const ParamCodecContext& context,
                           ParamFault& fault) const {
  if (!root.isArray()) return SchemaPage::ApplySave(root, blocks, context, fault);
  Json::Value fitted = root;
  for (Json::ArrayIndex j = 0; j < fitted.size() && j < blocks.items.size(); ++j) {
    if (!fitted[j].isObject()) continue;
    // The mode comes from the cached block, not from the text, since a save cannot change it.
    // Without the removals the zeros that ItemToJson put in for the unused form would overwrite
    // the real masks.
    const uint8_t mode = ShelterMode(blocks.items[j]);
    if (mode != kRectMode) fitted[j].removeMember(kRects);
    if (mode != kGridMode) fitted[j].removeMember(kGrid);
  }
  return SchemaPage::ApplySave(fitted, blocks, context, fault);
}

}  // namespace qvwrapper
