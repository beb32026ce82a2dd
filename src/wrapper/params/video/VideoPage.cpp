/*
 * Keeps the message, item size and field list in step so that the queries and saves that follow
 * agree on one layout, and sends single cached items to the device. Use sets the three together;
 * SaveCachedItem then relies on the cache of that message having been filled by a query.
 */
#include "wrapper/params/video/VideoPage.h"

#include "sdk/base/QvLog.h"
#include "wrapper/WireRecord.h"
#include "wrapper/device/CQVDevice.h"

namespace qvwrapper {

VideoPage::VideoPage(int32_t key)
    : SchemaPage(*FindParamSchema(key)),
      message_(schema().message),
      itemSize_(schema().itemSize),
      itemFields_{schema().itemFields, schema().itemFieldCount} {}

void VideoPage::Use(uint32_t message) {
  if (message == schema().message) {
    message_ = message;
    itemSize_ = schema().itemSize;
    itemFields_ = {schema().itemFields, schema().itemFieldCount};
    return;
  }
  if (const ParamPagePart* part = FindParamPart(schema(), message)) {
    message_ = message;
    itemSize_ = part->itemSize;
    itemFields_ = {part->itemFields, part->itemFieldCount};
    return;
  }
  const ParamPageSchema* page = FindParamSchema(message);
  // FindParamSchema looks up by page key, so a hit counts only if that page's own message has the
  // same number. On a miss nothing is changed and the former message stays in force.
  if (page == nullptr || page->message != message) {
    QvLogWrite(QV_LOG_ERROR, "param page %d (%s): no layout of message %u", schema().key, schema().className,
               message);
    return;
  }
  message_ = message;
  itemSize_ = page->itemSize;
  itemFields_ = {page->itemFields, page->itemFieldCount};
}

uint32_t VideoPage::LoginValue(const char* key) const {
  if (device() == nullptr) return 0;
  const Json::Value reply = device()->get_login_rsp_json();
  const Json::Value& value = reply[key];
  return value.isIntegral() ? value.asUInt() : 0;
}

uint32_t VideoPage::ChannelWord(int channel) {
  // Channel 3 gives 8; channel 40 gives 40 - 65536, which is 0xFFFF0028 as unsigned.
  return channel < 32 ? uint32_t(1) << channel : uint32_t(channel - 0x10000);
}

ParamTransport& VideoPage::Device() {
  sdk_ = SdkParamTransport(connection());
  return Transport(sdk_);
}

int VideoPage::SaveCachedItem(int64_t channel, const Json::Value& object) {
  ParamTransport& device = Device();
  ParamCacheSet::Lease cache = Caches().Acquire(Message());
  if (!cache->valid || channel < 0 || uint64_t(channel) >= cache->items.size()) {
    LogRefusal({"ch", "no such channel in the blocks read"});
    return kSaveFailed;
  }
  // The fields go into a copy, so a fault in the text or a refusal by the device leaves the cache
  // as last read.
  std::vector<uint8_t> item = cache->items[size_t(channel)];
  ParamCodecContext context;
  context.alarmOuts = cache->alarmOuts;
  ParamFault fault;
  const ParamFieldList fields = ItemFields();
  if (!object.isObject() || !JsonToBlock(object, fields.fields, fields.count, context, item.data(), item.size(),
                                         fault)) {
    LogRefusal(object.isObject() ? fault : ParamFault{"(element)", "not an object"});
    return kSaveFailed;
  }
  // The block begins with its own length, put back whatever the fields wrote there.
  WirePutU32(item.data(), static_cast<uint32_t>(item.size()));
  const int result = device.Save(Message(), nullptr, {item});
  // Results other than kSdkNoRight and kSdkFailed count as accepted.
  if (result == kSdkNoRight) return kSaveNoRight;
  if (result == kSdkFailed) {
    QvLogWrite(QV_LOG_WARNING, "param page %d (%s): the device did not take channel %lld of message %u",
               schema().key, schema().className, static_cast<long long>(channel), Message());
    return kSaveFailed;
  }
  cache->items[size_t(channel)] = std::move(item);
  return kSaveDone;
}

}  // namespace qvwrapper
