// The device's user list (parameter block 505) and its JSON form. The block
// is a 48-byte list header {u32 size, u32 user count, reserved} followed by
// one 272-byte record per user:
//
//   0 u32 size, 4 user name (36 bytes), 40 "Password" (16), 56 "Password2"
//   (16), 72 "c32Password" (36, at most 32 bytes used), 108 u8 "Enable",
//   109 u8 "ISAdmin", 112 u32 "UserSetRight", 116..271 kept as the device
//   sent them.
//
// Texts are NUL-padded; one that fills its field has no NUL. Passwords only
// travel towards the device: the JSON form of a read answers them empty, and
// an empty password in a JSON element written back keeps the record's own.
#pragma once

#include <json/json.h>

#include <cstdint>

#include "wrapper/param/ParamBlocks.h"

namespace qvwrapper {

struct DevUserList {
  static constexpr uint32_t kType = 505;
  static constexpr uint32_t kHeaderBytes = 48;
  static constexpr uint32_t kUserBytes = 272;
  static constexpr uint32_t kMaxUsers = 128;

  // The header's own size and its user count, and each user record's own
  // size, are checked against what arrived: a record shorter than its layout
  // (cut on the way, padded by the network SDK) or a count above the
  // records received fails. Records after the counted users are dropped
  // from `blocks`, so that a later write sends what was read. A record
  // longer than the layout reads, its tail unseen.
  static bool ToJson(ParamBlocks& blocks, Json::Value& users);

  // Writes the JSON array (one element per record, in order) over the
  // records read from the device. Members missing from an element keep the
  // record's value. False, with `blocks` unspecified, when the array does not
  // match the records one to one (count, or a "UserName" that differs), a
  // member has the wrong kind, a text does not fit its field or holds a NUL,
  // or a record is not exactly of the layout's size.
  static bool FromJson(const Json::Value& users, ParamBlocks& blocks);
};

}  // namespace qvwrapper
