// Page 568, the object left/lost rules: the schema's page, but each
// coordinate of a rule rectangle that is negative is answered as 0 on its
// own (a corner the device left outside the picture is shown on its edge),
// on a copy of the block, so the answer is written straight from it.
#pragma once

#include <cstdint>

#include "wrapper/param/SchemaPage.h"

namespace qvwrapper {

class GoodsLostLegacy : public SchemaPage {
 public:
  static constexpr int32_t kKey = 568;

  GoodsLostLegacy();

 protected:
  const std::vector<uint8_t>& ShownItem(const std::vector<uint8_t>& item,
                                        std::vector<uint8_t>& scratch) const override;
};

}  // namespace qvwrapper
