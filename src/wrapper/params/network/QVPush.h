// Page 596, a phone's registration for push notifications: save only (its
// query answers "err"), a record made afresh for each save. The seven texts
// must each be given as a text (one missing or of another type is refused,
// nothing sent); the five numbers missing write 0. "time out" is how long
// the save waits for the device, in milliseconds (0 or missing: the SDK's
// 25 s).
#pragma once

#include <cstdint>
#include <string>

#include "wrapper/params/network/FreshRecordPage.h"

namespace qvwrapper {

class QVPush : public FreshRecordPage {
 public:
  static constexpr int32_t kKey = 596;

  QVPush();

  using FreshRecordPage::QueryAll;
  std::string QueryAll(bool /*defaults*/) override { return kErr; }

 protected:
  bool Prepare(const Json::Value& root, uint32_t& waitMs, ParamFault& fault) const override;
};

}  // namespace qvwrapper
