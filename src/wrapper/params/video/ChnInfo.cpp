/*
 * Turns each channel's block into its overview entry: ItemToJson sorts out absent channels, lets
 * the base class convert the rest and adds one StreamSummary per stream.
 */
#include "wrapper/params/video/ChnInfo.h"

#include <cstdio>

#include "wrapper/WireRecord.h"

namespace qvwrapper {

namespace {

constexpr uint32_t kPresentAt = 4;
constexpr uint32_t kStreamsAt = 10;
constexpr uint32_t kWidthAt = 48;
constexpr uint32_t kHeightAt = 56;
constexpr uint32_t kBitrateAt = 64;
constexpr uint32_t kFpsAt = 80;
constexpr const char* kStreamKeys[] = {"Mainstream", "Substream", "Mobilestream"};

Json::Value StreamSummary(const std::vector<uint8_t>& item, uint32_t stream) {
  // Stream 1 is bit 1 of byte 10; its width is then read at 50, its height at 58, its bitrate at
  // 68 and its rate at 81.
  if (((item[kStreamsAt] >> stream) & 1) == 0) return Json::Int(0);
  char text[96];
  std::snprintf(text, sizeof text, "%d x %d,%dFps,%dKbps", int(WireU16(item.data() + kWidthAt + 2 * stream)),
                int(WireU16(item.data() + kHeightAt + 2 * stream)), int(item[kFpsAt + stream]),
                int(WireU32(item.data() + kBitrateAt + 4 * stream)));
  return Json::Value(text);
}

}  // namespace

Json::Value ChnInfo::ItemToJson(const std::vector<uint8_t>& item, uint32_t index,
                                const ParamCodecContext& context) const {
  // The size test comes first, so a short block is never read at the presence word and counts as
  // absent.
  if (item.size() < ItemSize() || WireU32(item.data() + kPresentAt) == 0) {
    Json::Value absent(Json::objectValue);
    absent["ch"] = Json::UInt(index);
    return absent;
  }
  Json::Value object = SchemaPage::ItemToJson(item, index, context);
  object["ChnNo"] = Json::UInt(index);
  for (uint32_t stream = 0; stream < 3; ++stream) object[kStreamKeys[stream]] = StreamSummary(item, stream);
  return object;
}

}  // namespace qvwrapper
