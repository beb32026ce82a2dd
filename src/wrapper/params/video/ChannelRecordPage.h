// The video pages that read and write one channel's block on its own, for
// the live view's controls (508 colour, 714 focus, 715 light and siren):
// QueryOne asks the device for that channel alone into the page's channel
// record (zeros when nothing arrives) and answers it; SaveOne writes the
// object over that record and sends it as the channel's one item, its
// size and channel word set. A save for another channel than the record
// holds reads that channel first, so one channel's values never go out
// under another channel's word. The record takes a save the device accepts
// and is forgotten at logout: the first save after a login reads first.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "wrapper/params/video/VideoPage.h"

namespace qvwrapper {

class ChannelRecordPage : public VideoPage {
 public:
  explicit ChannelRecordPage(int32_t key) : VideoPage(key) {}

  std::string QueryOne(int channel) override;
  int SaveOne(int channel, const std::string& data) override;
  void OnLogout(QVNetConnHandle /*connection*/) override { recordChannel_ = -1; }

 protected:
  // The answer of the channel record: every field and "chn".
  virtual Json::Value RecordToJson(const std::vector<uint8_t>& record, int channel) const;
  // The object over the record; false (with `fault`) refuses the save.
  virtual bool WriteRecord(const Json::Value& object, std::vector<uint8_t>& record, ParamFault& fault) const;

 private:
  // Reads `channel`'s block into the record: the SDK's result.
  int Fetch(int channel);

  std::vector<uint8_t> record_;
  int recordChannel_ = -1;
};

}  // namespace qvwrapper
