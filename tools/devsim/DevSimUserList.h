// The device's user list, parameter block 505 (README.md, "User list"): a
// 48-byte header {u32 48, u32 user count, u32 most users} and one 272-byte
// record per account {u32 272, 4 bytes, "Password" at 8 and "Password2" at
// 16 (8 bytes each), "UserName" at 24 (10), u8 "HaveSwitch" 1, u8
// "HaveUser" (enabled), UserSetRight at 40, "c32Password" at 80 (32),
// "UserName2" at 112 (32), zeros}. Read from the accounts with their
// passwords now; a save changes passwords only, the account list itself is
// fixed by the configuration.
#pragma once

#include <cstdint>
#include <vector>

#include "devsim/DevSimConfig.h"
#include "devsim/DevSimParamStore.h"
#include "devsim/DevSimUserPasswords.h"

namespace devsim {

constexpr uint16_t kUserListType = 505;

// The list with the passwords now, or with the configured ones (`factory`).
ParamBlock BuildUserList(const DevSimConfig& cfg, const UserPasswords& passwords, bool factory);

// Takes a saved list: every record must name a configured account, in any
// order, each at most once. The new password of a record is its
// "c32Password" on a device whose information carries "c32PasswordFlag",
// else its "Password", which must then equal "Password2"; none may be
// empty. 0 when every account was changed together, else the refusal code
// (nothing changed).
uint16_t SaveUserList(const DevSimConfig& cfg, const ParamBlock& block, UserPasswords& passwords);

// The password fields of a save body (216 of the list) overwritten, for the
// log.
void MaskUserListSave(std::vector<uint8_t>& body);

}  // namespace devsim
