// Parameter page 505: the device's user list (DevUserList.h). A whole-page
// query answers the list as a JSON array, the current values or the factory
// defaults; a whole-page save writes the array over the list as the device
// has it now (read again first, so that members the caller left out and
// the passwords it left empty stay what the device holds) and sends it back.
#pragma once

#include <string>

#include "wrapper/param/CParamBase.h"

class SysParamUSer : public CParamBase {
 public:
  static constexpr int kKey = 505;

  using CParamBase::QueryAll;
  std::string QueryAll(bool defaults) override;
  int SaveAll(const std::string& data) override;
};
