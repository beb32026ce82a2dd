// Page 826, detection tuning: the schema's page, but the members of the
// detection region "Rect" are also taken as the unsigned 16-bit values the
// configuration pages may send (65535 stands for -1), the way the device
// stores them; the answer gives them signed.
#pragma once

#include <cstdint>

#include "wrapper/param/SchemaPage.h"

namespace qvwrapper {

class IntelligentNewUser : public SchemaPage {
 public:
  static constexpr int32_t kKey = 826;

  IntelligentNewUser();

 protected:
  bool ApplySave(const Json::Value& root, ParamCache& blocks, const ParamCodecContext& context,
                 ParamFault& fault) const override;
};

}  // namespace qvwrapper
