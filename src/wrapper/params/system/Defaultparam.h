// Page 521, the restore of groups of settings to their factory values: a
// save builds the 24-byte block afresh (one byte per group, 1 restores it,
// a missing flag is 0) and sends it; there is nothing to query.
#pragma once

#include <cstdint>

#include "wrapper/param/SchemaPage.h"

namespace qvwrapper {

class Defaultparam : public SchemaPage {
 public:
  static constexpr int32_t kKey = 521;

  Defaultparam();

  using SchemaPage::QueryAll;
  std::string QueryAll(bool defaults) override;
  int SaveAll(const std::string& data) override;
};

}  // namespace qvwrapper
