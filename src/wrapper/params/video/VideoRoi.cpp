/*
 * Reads the stream blocks with a query of its own, wraps the schema's array in an object, and
 * undoes that wrapping on a save. A query replaces the cached blocks only after it has succeeded,
 * so a failed one leaves the earlier blocks for a later save.
 */
#include "wrapper/params/video/VideoRoi.h"

#include "wrapper/JsonText.h"
#include "wrapper/WireRecord.h"

namespace qvwrapper {

namespace {

constexpr const char* kData = "data";
constexpr uint32_t kRoiAt = 8;
constexpr uint32_t kRoiBytes = 24;
constexpr uint32_t kRegions = 8;

}  // namespace

std::string VideoRoi::QueryAll(bool /*defaults*/) {
  ParamTransport& device = Device();
  ParamCacheSet::Lease cache = Caches().Acquire(Message());
  std::vector<uint8_t> header = ChannelHeader(-1);
  // The first four bytes of the header are kept; the rest is cleared so that only the stream mask
  // is left in it.
  for (size_t i = 4; i < header.size(); ++i) header[i] = 0;
  WirePutU32(header.data() + 4, kStreamMask);
  ParamQueryRequest request;
  request.message = Message();
  request.header = &header;
  request.itemSize = ItemSize();
  ParamQueryReply reply;
  const int result = device.Query(request, reply);
  if (result == kSdkNoRight) return kNoRight;
  if (result == kSdkFailed || reply.items.empty()) return kErr;
  cache->valid = true;
  cache->lead.clear();
  cache->items = std::move(reply.items);
  return WriteFastJsonText(Answer(*cache, ParamCodecContext{}));
}

Json::Value VideoRoi::Answer(const ParamCache& blocks, const ParamCodecContext& context) const {
  Json::Value object(Json::objectValue);
  object[kData] = SchemaPage::Answer(blocks, context);
  return object;
}

bool VideoRoi::ApplySave(const Json::Value& root, ParamCache& blocks, const ParamCodecContext& context,
                         ParamFault& fault) const {
  if (!root.isObject()) {
    fault = {"(root)", "not an object"};
    return false;
  }
  // Without "data" the streams are saved as read.
  const Json::Value& data = root[kData];
  if (!SchemaPage::ApplySave(data.isNull() ? Json::Value(Json::arrayValue) : data, blocks, context, fault))
    return false;
  // Region j starts at 8 + 24 * j and is numbered only if it fits whole: a block of 100 bytes gets
  // regions 0 to 2, as the fourth would end at 104.
  for (std::vector<uint8_t>& item : blocks.items)
    for (uint32_t j = 0; j < kRegions && kRoiAt + kRoiBytes * (j + 1) <= item.size(); ++j)
      item[kRoiAt + kRoiBytes * j] = static_cast<uint8_t>(j);
  return true;
}

}  // namespace qvwrapper
