// Page 805, cloud storage of one customer edition: a 196-byte header (the
// account token, switches, status, retention) and one 164-byte item per
// channel, asked with the channel mask header. The answer is an array, one
// object per item with "ch", the header's keys repeated in every element.
//
// A save writes element i's item keys into item i (position decides, "ch"
// is not read; more elements than items are refused) and the header keys
// from the element that "curCh" of element 0 names (0 when absent); a
// "curCh" outside the array is refused with nothing sent. An empty array
// keeps every block. The header and every item are sent.
#pragma once

#include <cstdint>

#include "wrapper/param/SchemaPage.h"

namespace qvwrapper {

class KaldoCloSto : public SchemaPage {
 public:
  static constexpr int32_t kKey = 805;

  KaldoCloSto();

 protected:
  Json::Value Answer(const ParamCache& blocks, const ParamCodecContext& context) const override;
  bool ApplySave(const Json::Value& root, ParamCache& blocks, const ParamCodecContext& context,
                 ParamFault& fault) const override;
};

}  // namespace qvwrapper
