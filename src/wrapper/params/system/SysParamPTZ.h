// Page 510, the PTZ serial settings of each channel (the list holds neither
// the tour timing nor the tours), and for one channel at a time its eight
// preset tours.
//
// A save of the list refuses (5, nothing sent) when two analog channels
// with PTZ enabled share a non-zero address, unless the device's UiType is
// '2' or '4', which allow it; the check looks only at the cached blocks.
// The one-channel query (channels 0 to 255) answers the channel's tour
// timing and tours; the one-channel save writes the tours into the block of
// that channel and sends it alone under the channel's selector. A save for
// a channel the last one-channel query did not read reads that channel
// first, so no channel is ever sent another's block.
#pragma once

#include <cstdint>
#include <vector>

#include "wrapper/param/SchemaPage.h"

namespace qvwrapper {

class SysParamPTZ : public SchemaPage {
 public:
  static constexpr int32_t kKey = 510;
  static constexpr int kDuplicateAddress = 5;
  static constexpr int kChannels = 256;

  SysParamPTZ();

  using SchemaPage::QueryAll;
  int SaveAll(const std::string& data) override;
  std::string QueryOne(int channel) override;
  int SaveOne(int channel, const std::string& data) override;

  // The channel selector of a one-channel save.
  static uint32_t Selector(int channel);
  // Whether two of the first `analog` blocks with PTZ enabled share a
  // non-zero address.
  static bool HasDuplicateAddress(const std::vector<std::vector<uint8_t>>& items, uint32_t analog);

 protected:
  virtual uint32_t AnalogChannels() const;
  virtual uint32_t UiType() const;
  ParamFieldList ItemFields() const override;
  bool ApplySave(const Json::Value& root, ParamCache& blocks, const ParamCodecContext& context,
                 ParamFault& fault) const override;

 private:
  // Reads the block of `channel` into single_; an SDK result.
  int ReadChannel(int channel);

  std::vector<ParamField> listFields_;  // the item's fields but the tours'
  const ParamField* timing_ = nullptr;
  ParamField tours_{};  // the schema's tours, written by the one-channel save
  std::vector<uint8_t> single_;
  int singleChannel_ = -1;
  mutable bool duplicate_ = false;
};

}  // namespace qvwrapper
