/*
 * Keeps the polygon's point list in step with its count, in answers and in saves. ItemToJson drops
 * the list when the count is not positive. ApplySave works on a copy, rebuilds each given list to
 * the length the new count asks for, and hands the result to SchemaPage to store.
 */
#include "wrapper/params/analytics/IntrusionDetection.h"

#include <algorithm>
#include <string>

#include "wrapper/WireRecord.h"

namespace qvwrapper {

namespace {

constexpr const char* kCount = "totalPoints";
constexpr const char* kPoints = "points";
constexpr uint32_t kCountAt = 8;

// The vertices a count stands for: none below 1, at most the block's.
uint32_t VerticesOf(int64_t count) {
  return static_cast<uint32_t>(std::clamp<int64_t>(count, 0, IntrusionDetection::kVertices));
}

}  // namespace

IntrusionDetection::IntrusionDetection() : SchemaPage(*FindParamSchema(kKey)) {}

Json::Value IntrusionDetection::ItemToJson(const std::vector<uint8_t>& item, uint32_t index,
                                           const ParamCodecContext& context) const {
  Json::Value object = SchemaPage::ItemToJson(item, index, context);
  if (object[kCount].asInt() <= 0) object.removeMember(kPoints);
  return object;
}

bool IntrusionDetection::ApplySave(const Json::Value& root, ParamCache& blocks, const ParamCodecContext& context,
                                   ParamFault& fault) const {
  if (!root.isArray()) return SchemaPage::ApplySave(root, blocks, context, fault);
  Json::Value fitted = root;
  // Elements past the last block are left as they came, since the count below may have to be read
  // from block j.
  for (Json::ArrayIndex j = 0; j < fitted.size() && j < blocks.items.size(); ++j) {
    Json::Value& element = fitted[j];
    if (!element.isObject() || !element[kPoints].isArray()) continue;
    Json::Value& points = element[kPoints];
    if (points.size() > kVertices) {
      fault = {"[" + std::to_string(j) + "]." + kPoints, "more vertices than the block holds"};
      return false;
    }
    // The count the save leaves in the block; a count that is no whole
    // number is refused by the field itself.
    const Json::Value& given = element[kCount];
    // When totalPoints is not given, the block's present count decides; the cast through int32_t
    // keeps a stored negative count negative, so it yields no vertices.
    const int64_t count = given.isIntegral() && !given.isBool()
                              ? given.asInt64()
                              : int64_t(int32_t(WireU32(blocks.items[j].data() + kCountAt)));
    const uint32_t vertices = VerticesOf(count);
    Json::Value written(Json::arrayValue);
    // With totalPoints 3 and two points, the third is written as 0, 0; with totalPoints 2 and five
    // points, only the first two go on. A count of 40 stops at 16.
    for (uint32_t i = 0; i < vertices; ++i) {
      if (i < points.size() && !points[i].isNull()) {
        written.append(points[i]);
        continue;
      }
      Json::Value origin(Json::objectValue);
      origin["x"] = 0;
      origin["y"] = 0;
      written.append(origin);
    }
    points = written;
  }
  return SchemaPage::ApplySave(fitted, blocks, context, fault);
}

}  // namespace qvwrapper
