// Parameter page 160608: a search of the log the device keeps, for devices
// without the JSON log query. A query with data (type 900) takes the span
// and the log type from the data {"year1" ... "second2", "MainType",
// "SubType"} (DevLogRecords.h), asks the device through its log query on a
// socket of its own and answers {"logArr": [entry, ...]} in the order the
// device sent them; "suc" when the device sent no data, "err" when the data
// does not read or the query failed. The page keeps nothing between calls.
#pragma once

#include <string>

#include "wrapper/param/CParamBase.h"

class Devlog : public CParamBase {
 public:
  static constexpr int kKey = 160608;

  using CParamBase::QueryAll;
  std::string QueryAll(const std::string& request) override;
};
