/*
 * Keeps one channel's block as the base for that channel's next save. Fetch fills record_ and
 * notes its channel in recordChannel_, QueryOne answers from it, and SaveOne lays the given object
 * over a copy. RecordToJson and WriteRecord are virtual, so a derived page can change the
 * conversion and keep this flow.
 */
#include "wrapper/params/video/ChannelRecordPage.h"

#include "wrapper/JsonText.h"
#include "wrapper/WireRecord.h"

namespace qvwrapper {

namespace {

constexpr uint32_t kChannelWordAt = 4;

}  // namespace

int ChannelRecordPage::Fetch(int channel) {
  record_.assign(ItemSize(), 0);
  WirePutU32(record_.data(), ItemSize());
  // Stays -1 until the query has succeeded, so after a failed read SaveOne fetches again instead
  // of building on the zeroed record.
  recordChannel_ = -1;
  const std::vector<uint8_t> header = ChannelHeader(channel);
  ParamQueryRequest request;
  request.message = Message();
  request.header = &header;
  request.itemSize = ItemSize();
  ParamQueryReply reply;
  const int result = Device().Query(request, reply);
  if (result == kSdkFailed || result == kSdkNoRight) return result;
  // Only a block of exactly the page's size is taken; if several fit, the last one stays.
  for (const std::vector<uint8_t>& block : reply.items)
    if (block.size() == record_.size()) record_ = block;
  recordChannel_ = channel;
  return result;
}

std::string ChannelRecordPage::QueryOne(int channel) {
  if (channel < 0) return kErr;
  const int result = Fetch(channel);
  if (result == kSdkFailed) return kErr;
  if (result == kSdkNoRight) return kNoRight;
  return WriteFastJsonText(RecordToJson(record_, channel));
}

int ChannelRecordPage::SaveOne(int channel, const std::string& data) {
  Json::Value object;
  if (channel < 0 || data == "null" || !ParseJsonText(data.c_str(), object) || !object.isObject()) {
    LogRefusal({"(text)", "not an object for a channel"});
    return kSaveFailed;
  }
  if (recordChannel_ != channel) {
    const int read = Fetch(channel);
    if (read == kSdkNoRight) return kSaveNoRight;
    if (read == kSdkFailed) {
      LogRefusal({"(page)", "the channel's block could not be read"});
      return kSaveFailed;
    }
  }
  // Work goes on in a copy, so a refused object or a failed send leaves record_ as it was.
  std::vector<uint8_t> record = record_;
  ParamFault fault;
  if (!WriteRecord(object, record, fault)) {
    LogRefusal(fault);
    return kSaveFailed;
  }
  // Set after WriteRecord, so these two words hold whatever the object wrote.
  WirePutU32(record.data(), static_cast<uint32_t>(record.size()));
  WirePutU32(record.data() + kChannelWordAt, ChannelWord(channel));
  const int result = Device().Save(Message(), nullptr, {record});
  if (result == kSdkNoRight) return kSaveNoRight;
  if (result == kSdkFailed) return kSaveFailed;
  record_ = std::move(record);
  return kSaveDone;
}

Json::Value ChannelRecordPage::RecordToJson(const std::vector<uint8_t>& record, int channel) const {
  Json::Value object(Json::objectValue);
  const ParamFieldList fields = ItemFields();
  BlockToJson(record.data(), record.size(), fields.fields, fields.count, ParamCodecContext{}, object);
  object["chn"] = channel;
  return object;
}

bool ChannelRecordPage::WriteRecord(const Json::Value& object, std::vector<uint8_t>& record,
                                    ParamFault& fault) const {
  const ParamFieldList fields = ItemFields();
  return JsonToBlock(object, fields.fields, fields.count, ParamCodecContext{}, record.data(), record.size(), fault);
}

}  // namespace qvwrapper
