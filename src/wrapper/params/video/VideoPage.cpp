#include "wrapper/params/video/VideoPage.h"

#include "sdk/base/QvLog.h"
#include "wrapper/WireRecord.h"
#include "wrapper/device/CQVDevice.h"

namespace qvwrapper {

VideoPage::VideoPage(int32_t key)
    : SchemaPage(*FindParamSchema(key)), message_(schema().message), layout_(&schema()) {}

void VideoPage::Use(uint32_t message) {
  // The page's own message, a family layout, or a page's own message
  // (815 carries 570's blocks, the main stream's page).
  const ParamPageSchema* layout = message == schema().message ? &schema() : FindMessageLayout(message);
  if (layout == nullptr) {
    const ParamPageSchema* page = FindParamSchema(message);
    if (page != nullptr && page->message == message) layout = page;
  }
  if (layout == nullptr) {
    QvLogWrite(QV_LOG_ERROR, "param page %d (%s): no layout of message %u", schema().key, schema().className,
               message);
    return;
  }
  message_ = message;
  layout_ = layout;
}

uint32_t VideoPage::LoginValue(const char* key) const {
  if (device() == nullptr) return 0;
  const Json::Value reply = device()->get_login_rsp_json();
  const Json::Value& value = reply[key];
  return value.isIntegral() ? value.asUInt() : 0;
}

uint32_t VideoPage::ChannelWord(int channel) {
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
  WirePutU32(item.data(), static_cast<uint32_t>(item.size()));
  const int result = device.Save(Message(), nullptr, {item});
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
