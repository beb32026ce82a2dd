// Page 505, the device's user accounts: a 48-byte header (sent back as it
// came) and one 272-byte block per account, answered as a list with "ch".
//
// Passwords are masked unless this very request asks for them: a type-900
// query with an "nClient" other than 165 (the masked mode) answers them in
// clear for itself only, as does a request that asks for secrets in clear.
// Masked, "Password" and "Password2" read "********", "c32Password"
// "*************" (or "" when the account has none) with "IsHavePsw" and
// "bChangedPsw" 0. A save keeps a password whose key is absent or holds a
// mask, and writes any other value whatever "bChangedPsw" says (the login
// dialog's change, short or long, sends only the new one).
//
// Save checks: with "needCheckPswSame" in element 0, a changed long
// password equal to another account's refuses (21); with "CheckCurPsw" in
// element 0, a text other than the password this client logged in with
// refuses (22), compared in constant time. The rights of account 0 are never
// written. ModifyPassword (type 800) reads the accounts and sets account 0's
// password in all three fields.
#pragma once

#include <cstdint>
#include <string>

#include "wrapper/param/SchemaPage.h"

namespace qvwrapper {

class SysParamUSer : public SchemaPage {
 public:
  static constexpr int32_t kKey = 505;
  static constexpr int kSamePassword = 21;
  static constexpr int kWrongCurrentPassword = 22;
  static constexpr int kMaskedClient = 165;

  SysParamUSer();

  using SchemaPage::QueryAll;
  std::string QueryAll(const std::string& request) override;
  int SaveAll(const std::string& data) override;
  int ModifyPassword(const std::string& password) override;

 protected:
  // Whether `text` is the password this client logged in to the device with.
  virtual bool IsLoginPassword(const std::string& text) const;
  bool AsksChannels() const override { return false; }
  Json::Value Answer(const ParamCache& blocks, const ParamCodecContext& context) const override;
  Json::Value ItemToJson(const std::vector<uint8_t>& item, uint32_t index,
                         const ParamCodecContext& context) const override;
  bool ApplySave(const Json::Value& root, ParamCache& blocks, const ParamCodecContext& context,
                 ParamFault& fault) const override;

 private:
  mutable int refusal_ = 0;  // 21 or 22 when the last save was refused by a check
};

}  // namespace qvwrapper
