// Page 582, the device's video-block alarm: one device-wide block. The
// configuration pages save "RecordDelayTime" as the decimal text of their
// choice list's value while the query gives it as a number; a save takes
// either, and refuses anything else (an empty or non-decimal text, a
// boolean, an array) rather than storing a code nobody chose.
#pragma once

#include <cstdint>

#include "wrapper/param/SchemaPage.h"

namespace qvwrapper {

class AlarmBlock : public SchemaPage {
 public:
  static constexpr int32_t kKey = 582;

  AlarmBlock();

 protected:
  bool ApplySave(const Json::Value& root, ParamCache& blocks, const ParamCodecContext& context,
                 ParamFault& fault) const override;
};

}  // namespace qvwrapper
