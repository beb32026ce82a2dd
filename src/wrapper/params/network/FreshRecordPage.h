// A one-record page whose save sends a record made afresh for that save:
// the saved keys over zeros, the size in its first word, nothing of an
// earlier query (the push pages, 596 and 728). "null", a text that does not
// parse and a refused value answer failure with nothing sent; a refusal for
// lack of rights answers no-right.
#pragma once

#include <cstdint>
#include <string>

#include "wrapper/param/SchemaPage.h"

namespace qvwrapper {

class FreshRecordPage : public SchemaPage {
 public:
  explicit FreshRecordPage(int32_t key);

  int SaveAll(const std::string& data) override;

 protected:
  // The page's own checks of the saved object, and how long the save waits
  // for the device (0: the SDK's own wait); false, with `fault` set,
  // refuses the save.
  virtual bool Prepare(const Json::Value& /*root*/, uint32_t& /*waitMs*/, ParamFault& /*fault*/) const {
    return true;
  }
};

}  // namespace qvwrapper
