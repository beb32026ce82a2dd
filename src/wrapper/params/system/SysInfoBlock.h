// The device's system information (parameter block 502, 700 bytes) and its
// extended information (block 803, 208 bytes) as JSON, read by a field
// table that also writes the few fields a save changes. Texts end at their
// first NUL or at the end of their field; numbers are little-endian.
#pragma once

#include <json/json.h>

#include <cstdint>
#include <vector>

namespace qvwrapper {

struct SysInfoBlock {
  static constexpr uint32_t kType = 502;
  static constexpr uint32_t kBytes = 700;
  static constexpr uint32_t kExtType = 803;
  static constexpr uint32_t kExtBytes = 208;

  // Every key of the block (a block shorter than 700 bytes reads zeros
  // where it ends).
  static void ToJson(const std::vector<uint8_t>& block, Json::Value& out);
  // The extended block's keys, added to out.
  static void ExtToJson(const std::vector<uint8_t>& ext, Json::Value& out);
  // Whether the P2P identifier (40 bytes at 340) holds only letters, digits
  // and "-" before its first NUL. One that does not is answered empty; the
  // block keeps it, so a save sends back what the device holds.
  static bool P2pIdIsClean(const std::vector<uint8_t>& block);
  // "DeviceID" (a number) and "DeviceName" (at most 36 bytes, no NUL when
  // it fills the field) into the block; true when either was there.
  static bool ApplySave(const Json::Value& wanted, std::vector<uint8_t>& block);
  // "P2PSwitch" into the extended block; true when it was there.
  static bool ApplyExtSave(const Json::Value& wanted, std::vector<uint8_t>& ext);
};

}  // namespace qvwrapper
