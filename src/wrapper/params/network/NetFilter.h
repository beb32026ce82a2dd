// Page 809, the network filter: an allow list or a black list of at most 16
// IPv4 or MAC addresses in one record. The answer gives the rows in use as
// "RowsData" ({"Type", "AddressArr"} each), never more than the record's 16
// however many "RowNum" claims; a save sets "RowNum" to the rows it gives
// and refuses more than 16, and rows beyond them keep their bytes; one
// without "RowsData" keeps every row and the count.
#pragma once

#include <cstdint>

#include "wrapper/param/SchemaPage.h"

namespace qvwrapper {

class NetFilter : public SchemaPage {
 public:
  static constexpr int32_t kKey = 809;
  static constexpr uint32_t kMaxRows = 16;

  NetFilter();

 protected:
  Json::Value Answer(const ParamCache& blocks, const ParamCodecContext& context) const override;
  bool ApplySave(const Json::Value& root, ParamCache& blocks, const ParamCodecContext& context,
                 ParamFault& fault) const override;

 private:
  const ParamField& Field(const char* key) const;
};

}  // namespace qvwrapper
