/*
 * Answers the factory defaults of a kind named in the request, as a JSON list with one element per
 * block the device returns. DefaultKind filters the request first, and only an offered kind goes
 * out as the message number. The reply is decoded from a local variable, apart from the page's
 * stored blocks.
 */
#include "wrapper/params/analytics/FaceDetection.h"

#include <vector>

#include "sdk/base/QvLog.h"
#include "wrapper/JsonText.h"
#include "wrapper/param/SdkParamTransport.h"

namespace qvwrapper {

namespace {

constexpr int kSdkFailed = 0;

// The kind of defaults asked for, or 0 when the request names none we offer.
uint32_t DefaultKind(const std::string& data) {
  Json::Value request;
  if (!ParseJsonText(data.c_str(), request) || !request.isObject()) return 0;
  const Json::Value& kind = request["defaultKind"];
  if (!kind.isIntegral() || kind.isBool()) return 0;
  const int64_t n = kind.asInt64();
  // 0 can stand for none because neither offered kind is 0: 873 comes back as 873, while 875 gives
  // 0.
  return n == FaceDetection::kFrontalDefaults || n == FaceDetection::kMultiViewDefaults ? uint32_t(n) : 0;
}

}  // namespace

std::string FaceDetection::QueryAll(const std::string& data) {
  const uint32_t kind = DefaultKind(data);
  if (kind == 0) {
    QvLogWrite(QV_LOG_WARNING, "param page %d (%s): defaults of a kind not offered, nothing asked", schema().key,
               schema().className);
    return kErr;
  }
  SdkParamTransport sdk(connection());
  const std::vector<uint8_t> header = ChannelHeader(-1);
  ParamQueryRequest request;
  request.message = kind;
  request.defaults = true;
  request.header = &header;
  request.itemSize = schema().itemSize;
  ParamQueryReply reply;
  if (Transport(sdk).Query(request, reply) == kSdkFailed) return kErr;
  // As every factory-default query: whatever arrived, a refusal included.
  ParamCodecContext context;
  context.alarmOuts = AlarmOutputs();
  Json::Value list(Json::arrayValue);
  // A successful query without items answers an empty list, not kErr.
  for (uint32_t i = 0; i < reply.items.size(); ++i) list.append(ItemToJson(reply.items[i], i, context));
  return WriteFastJsonText(list);
}

}  // namespace qvwrapper
