// Page 823, one certificate or key file of 802.1X, HTTPS or the VPN client
// installed on the device or removed from it; save only (its query answers
// "err").
//
// A save of {"CerType", "bInstall", "filePath"} sends a record made afresh:
// installing ("bInstall" true or a non-zero number) reads the chosen file
// whose handle "filePath" holds (a path or an unknown handle is refused)
// into the data area, zeros after its end, with its length at 5128; a file
// longer than 5120 bytes is refused. Removing sends the type with an empty
// data area and length 0. "null", a text that does not parse and a refused
// file answer failure with nothing sent. The file's bytes are wiped from
// memory once sent and never logged.
#pragma once

#include <cstdint>
#include <string>

#include "wrapper/param/SchemaPage.h"

namespace qvwrapper {

class SendCertificate : public SchemaPage {
 public:
  static constexpr int32_t kKey = 823;
  static constexpr uint32_t kFileBytes = 5120;

  SendCertificate();

  using SchemaPage::QueryAll;
  std::string QueryAll(bool /*defaults*/) override { return kErr; }
  int SaveAll(const std::string& data) override;
};

}  // namespace qvwrapper
