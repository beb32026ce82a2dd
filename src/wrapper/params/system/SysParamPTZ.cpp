/*
 * Splits one PTZ block per channel into two views: the list, which leaves out tours and their
 * timing, and a one-channel query and save that handle just those. List saves go through
 * SchemaPage and then an address check, whose outcome travels back to SaveAll in duplicate_. The
 * one-channel calls share single_ and singleChannel_, which ReadChannel sets together, so a save
 * can start from the block last read instead of asking the device again.
 */
#include "wrapper/params/system/SysParamPTZ.h"

#include <cstring>

#include "sdk/base/QvLog.h"
#include "wrapper/JsonText.h"
#include "wrapper/WireRecord.h"
#include "wrapper/device/CQVDevice.h"
#include "wrapper/param/SdkParamTransport.h"

namespace qvwrapper {

namespace {

constexpr int kPtzSdkFailed = 0;
constexpr int kPtzSdkNoRight = 2;
constexpr uint32_t kSelectorAt = 4;
constexpr uint32_t kEnabledAt = 13;
constexpr uint32_t kAddressAt = 16;
// These are character codes, compared with a numeric UiType: '2' is 50 and '4' is 52.
constexpr uint32_t kUiTypeTwo = '2';
constexpr uint32_t kUiTypeFour = '4';

const ParamField* FieldOf(const ParamPageSchema& schema, const char* key) {
  for (uint32_t i = 0; i < schema.itemFieldCount; ++i)
    if (std::strcmp(schema.itemFields[i].key, key) == 0) return &schema.itemFields[i];
  return nullptr;
}

}  // namespace

SysParamPTZ::SysParamPTZ() : SchemaPage(*FindParamSchema(kKey)), timing_(FieldOf(schema(), "ChnCruiseTime")) {
  // The tours are copied so that their direction can be set to Both for this page without altering
  // the schema.
  if (const ParamField* tours = FieldOf(schema(), "Tour")) tours_ = *tours;
  tours_.direction = ParamDirection::Both;
  for (uint32_t i = 0; i < schema().itemFieldCount; ++i) {
    const ParamField& f = schema().itemFields[i];
    if (&f != timing_ && std::strcmp(f.key, "Tour") != 0) listFields_.push_back(f);
  }
}

// The list points into listFields_, so that vector must not change after the constructor.
ParamFieldList SysParamPTZ::ItemFields() const {
  return {listFields_.data(), static_cast<uint32_t>(listFields_.size())};
}

uint32_t SysParamPTZ::Selector(int channel) {
  // Channel 5 gives the bit 0x20; channel 40 gives 0xFFFF0028, since a 32-bit shift by 32 or more
  // is undefined.
  if (channel < 32) return uint32_t(1) << channel;
  return 0xFFFF0000u | uint32_t(channel);
}

uint32_t SysParamPTZ::AnalogChannels() const { return device() != nullptr ? device()->analog_channel_count() : 0; }

uint32_t SysParamPTZ::UiType() const {
  return device() != nullptr ? device()->get_login_rsp_json()["UiType"].asUInt() : 0;
}

bool SysParamPTZ::HasDuplicateAddress(const std::vector<std::vector<uint8_t>>& items, uint32_t analog) {
  const size_t n = std::min<size_t>(analog, items.size());
  for (size_t i = 0; i < n; ++i) {
    // Offset 16 plus a four-byte address needs 20 bytes; a shorter block is passed over, as is one
    // whose enabled byte is not exactly 1.
    if (items[i].size() < kAddressAt + 4 || items[i][kEnabledAt] != 1) continue;
    const uint32_t a = WireU32(items[i].data() + kAddressAt);
    if (a == 0) continue;
    for (size_t j = i + 1; j < n; ++j)
      if (items[j].size() >= kAddressAt + 4 && items[j][kEnabledAt] == 1 && WireU32(items[j].data() + kAddressAt) == a)
        return true;
  }
  return false;
}

bool SysParamPTZ::ApplySave(const Json::Value& root, ParamCache& blocks, const ParamCodecContext& context,
                            ParamFault& fault) const {
  duplicate_ = false;
  // The fields go in first, so the check compares the addresses as they would be saved, including
  // those the save left alone.
  if (!SchemaPage::ApplySave(root, blocks, context, fault)) return false;
  const uint32_t ui = UiType();
  if (ui != kUiTypeTwo && ui != kUiTypeFour && HasDuplicateAddress(blocks.items, AnalogChannels())) {
    duplicate_ = true;
    fault = {"Number", "two PTZ channels share an address"};
    return false;
  }
  return true;
}

int SysParamPTZ::SaveAll(const std::string& data) {
  // Reset here too, because SchemaPage::SaveAll may fail before it reaches ApplySave, and an old
  // refusal would then replace its result.
  duplicate_ = false;
  const int result = SchemaPage::SaveAll(data);
  return duplicate_ ? kDuplicateAddress : result;
}

int SysParamPTZ::ReadChannel(int channel) {
  SdkParamTransport sdk(connection());
  const std::vector<uint8_t> header = ChannelHeader(channel);
  ParamQueryRequest request;
  request.message = Message();
  // The request keeps a pointer to the local header, which must therefore outlive the Query call.
  request.header = &header;
  request.itemSize = schema().itemSize;
  ParamQueryReply reply;
  const int result = Transport(sdk).Query(request, reply);
  if (result == kPtzSdkFailed || result == kPtzSdkNoRight) return result;
  if (reply.items.empty()) return kPtzSdkFailed;
  // Nothing is stored until the read has succeeded, so after a failure single_ and singleChannel_
  // still describe the same earlier channel. The resize gives the block the schema's length,
  // padding a short one with zeros.
  single_ = reply.items.front();
  single_.resize(schema().itemSize, 0);
  singleChannel_ = channel;
  return result;
}

std::string SysParamPTZ::QueryOne(int channel) {
  if (channel < 0 || channel >= kChannels) return kErr;
  const int result = ReadChannel(channel);
  if (result == kPtzSdkFailed) return kErr;
  if (result == kPtzSdkNoRight) return kNoRight;
  Json::Value answer(Json::objectValue);
  // Both calls add their keys to the same object; the timing is left out when the schema has no
  // such field.
  if (timing_ != nullptr) BlockToJson(single_.data(), single_.size(), timing_, 1, ParamCodecContext{}, answer);
  BlockToJson(single_.data(), single_.size(), &tours_, 1, ParamCodecContext{}, answer);
  return WriteFastJsonText(answer);
}

int SysParamPTZ::SaveOne(int channel, const std::string& data) {
  if (channel < 0 || channel >= kChannels) return kSaveFailed;
  Json::Value root;
  if (data == "null" || !ParseJsonText(data.c_str(), root) || !root.isObject()) {
    LogRefusal({"(text)", "not a JSON object"});
    return kSaveFailed;
  }
  if (channel != singleChannel_) {
    const int read = ReadChannel(channel);
    if (read == kPtzSdkNoRight) return kSaveNoRight;
    if (read == kPtzSdkFailed) {
      LogRefusal({"(page)", "the channel's block could not be read"});
      return kSaveFailed;
    }
  }
  // Edits go into a copy, so a bad field or a failed send leaves single_ as the device last gave
  // or took it.
  std::vector<uint8_t> block = single_;
  ParamFault fault;
  if (!JsonToBlock(root, &tours_, 1, ParamCodecContext{}, block.data(), block.size(), fault)) {
    LogRefusal(fault);
    return kSaveFailed;
  }
  // The block travels without a header, so its own first two words carry its size and the channel
  // selector.
  WirePutU32(block.data(), static_cast<uint32_t>(block.size()));
  WirePutU32(block.data() + kSelectorAt, Selector(channel));
  SdkParamTransport sdk(connection());
  const int result = Transport(sdk).Save(Message(), nullptr, {block});
  if (result == kPtzSdkNoRight) return kSaveNoRight;
  if (result == kPtzSdkFailed) {
    QvLogWrite(QV_LOG_WARNING, "param page 510: the device did not take the tours of channel %d", channel);
    return kSaveFailed;
  }
  // singleChannel_ already equals channel here: either it matched on entry or ReadChannel set it.
  single_ = block;
  return kSaveDone;
}

}  // namespace qvwrapper
