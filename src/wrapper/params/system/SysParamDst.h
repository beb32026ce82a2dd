// Page 524, the general settings: one 160-byte block with the clock and its
// daylight-saving rule ("DSTSet") and the time server ("NtpSet"). The
// configuration pages send the rule's start and end dates with full years;
// a date entry above 255 is stored as its offset from 2000 (the low byte of
// value + 48), an entry up to 255 as it is. The block's size word goes back
// as the device sent it.
#pragma once

#include <cstdint>

#include "wrapper/param/SchemaPage.h"

namespace qvwrapper {

class SysParamDst : public SchemaPage {
 public:
  static constexpr int32_t kKey = 524;

  SysParamDst();

  // A date entry as the device stores it.
  static Json::Value DateEntry(const Json::Value& entry);

 protected:
  bool StampsLeadSize() const override { return false; }
  bool ApplySave(const Json::Value& root, ParamCache& blocks, const ParamCodecContext& context,
                 ParamFault& fault) const override;
};

}  // namespace qvwrapper
