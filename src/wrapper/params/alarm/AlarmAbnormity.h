// Page 517, the device's six abnormal events (a full or missing disk and the
// like), read in place as an array of six entries. The answer lists them
// with the device's first and third entries exchanged (element 0 is entry
// 2, element 2 entry 0), as the configuration pages expect, and a save
// writes each element back to the entry it came from. The alarm outputs of
// an entry are given, from two outputs on, as objects {"item": flag}.
#pragma once

#include <cstdint>

#include "wrapper/param/SchemaPage.h"

namespace qvwrapper {

class AlarmAbnormity : public SchemaPage {
 public:
  static constexpr int32_t kKey = 517;

  AlarmAbnormity();

  // The entry that element `element` of the answer shows.
  static uint32_t EntryOf(uint32_t element);

 protected:
  Json::Value Answer(const ParamCache& blocks, const ParamCodecContext& context) const override;
  bool ApplySave(const Json::Value& root, ParamCache& blocks, const ParamCodecContext& context,
                 ParamFault& fault) const override;
};

}  // namespace qvwrapper
