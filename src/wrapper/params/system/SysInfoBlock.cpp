/*
 * Maps the system information block and its extension to JSON by field tables, and writes back the
 * few members a save may change. ToJson and ExtToJson share the loop SysInfoFieldsToJson and add
 * to the object they are given, so a caller can merge both blocks into one answer. ApplySave and
 * ApplyExtSave patch the caller's block in place, so its other bytes stay as they were read. No
 * state is kept here: the caller owns the blocks, sets their size fields and sends them.
 */
#include "wrapper/params/system/SysInfoBlock.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

namespace qvwrapper {

namespace {

enum class SysInfoKind { U8, U32, Text, Gateway, WudDdns };

// `bytes` is used for Text; the other kinds have a fixed width. Fields may overlap:
// "DdnsHostStatus" and "DdnsHostStatusFirst" both start at 256, one read as text, the other as the
// number in its first byte.
struct SysInfoField {
  const char* key;
  uint32_t offset;
  uint32_t bytes;
  SysInfoKind kind;
};

// The system information block, in its order.
constexpr SysInfoField kSysInfoFields[] = {
    {"StructSize", 0, 4, SysInfoKind::U32},        {"DeviceName", 4, 36, SysInfoKind::Text},
    {"DeviceID", 40, 4, SysInfoKind::U32},         {"TvSystem", 44, 1, SysInfoKind::U8},
    {"DeviceType", 45, 36, SysInfoKind::Text},     {"MacAddr", 81, 36, SysInfoKind::Text},
    {"SoftwareVer", 117, 36, SysInfoKind::Text},   {"HardwareVer", 153, 36, SysInfoKind::Text},
    {"IEVer", 189, 36, SysInfoKind::Text},         {"IpAddr", 225, 19, SysInfoKind::Text},
    {"MobilePort", 244, 4, SysInfoKind::U32},      {"Port", 248, 4, SysInfoKind::U32},
    {"WebPort", 252, 4, SysInfoKind::U32},         {"DdnsHostStatus", 256, 35, SysInfoKind::Text},
    {"DdnsHostStatusFirst", 256, 1, SysInfoKind::U8}, {"IsWUDDDNS", 291, 1, SysInfoKind::WudDdns},
    {"HddStatus", 292, 36, SysInfoKind::Text},     {"P2pKeyID", 328, 12, SysInfoKind::Text},
    {"P2pUID", 340, 45, SysInfoKind::Text},        {"AgentVer", 385, 16, SysInfoKind::Text},
    {"DongleVer", 401, 32, SysInfoKind::Text},     {"SerialNumber", 433, 17, SysInfoKind::Text},
    {"DdnsEnabled", 450, 1, SysInfoKind::U8},      {"DhcpEnabled", 451, 1, SysInfoKind::U8},
    {"UpnpEnabled", 452, 1, SysInfoKind::U8},      {"WifiIPAddr", 453, 16, SysInfoKind::Text},
    {"EnableWifi", 469, 1, SysInfoKind::U8},       {"UseIPV6", 470, 1, SysInfoKind::U8},
    {"P2PSwitchFlag", 471, 1, SysInfoKind::U8},    {"DrivesNumber", 472, 1, SysInfoKind::U8},
    {"DomainName", 473, 36, SysInfoKind::Text},    {"AgentType", 509, 8, SysInfoKind::Text},
    {"SerialNumberEX", 517, 32, SysInfoKind::Text}, {"WifiVer", 549, 36, SysInfoKind::Text},
    {"NetMask", 585, 16, SysInfoKind::Text},       {"GateWay", 601, 4, SysInfoKind::Gateway},
    {"IPv6Addr", 617, 43, SysInfoKind::Text},      {"ClientExtPort", 660, 4, SysInfoKind::U32},
    {"WebExtPort", 664, 4, SysInfoKind::U32},      {"MobileExtPort", 668, 4, SysInfoKind::U32},
    {"UseUPNP", 676, 16, SysInfoKind::Text},       {"HttpsIntPort", 692, 4, SysInfoKind::U32},
    {"HttpsExtPort", 696, 4, SysInfoKind::U32},
};

// The extended information block.
constexpr SysInfoField kSysInfoExtFields[] = {
    {"DeviceIDEx", 8, 32, SysInfoKind::Text}, {"AFVersion", 40, 16, SysInfoKind::Text},
    {"P2PSwitch", 56, 1, SysInfoKind::U8},    {"c0Model", 57, 15, SysInfoKind::Text},
    {"NVRVersion", 72, 64, SysInfoKind::Text}, {"INTModelVersion", 136, 72, SysInfoKind::Text},
};

constexpr uint32_t kNameOffset = 4;
constexpr uint32_t kNameBytes = 36;
constexpr uint32_t kDeviceIdOffset = 40;
constexpr uint32_t kP2pIdOffset = 340;
// Fewer than the 45 bytes of the "P2pUID" field: its last 5 are not examined.
constexpr uint32_t kP2pIdChecked = 40;
constexpr uint32_t kP2pSwitchOffset = 56;
constexpr uint8_t kWudDdnsMark = 0xAA;

// A byte of the block, 0 past its end.
uint8_t SysInfoByte(const std::vector<uint8_t>& b, size_t at) { return at < b.size() ? b[at] : 0; }

// Low byte first in the block; the loop starts at the highest byte, so the bytes BC 02 00 00 give
// 700.
uint32_t SysInfoU32(const std::vector<uint8_t>& b, uint32_t at) {
  uint32_t v = 0;
  for (int i = 3; i >= 0; --i) v = (v << 8) | SysInfoByte(b, at + uint32_t(i));
  return v;
}

// Ends at a NUL or at the field's width, so a text that fills its field is read whole. In a block
// that is too short, the missing bytes count as NULs and end the text.
std::string SysInfoText(const std::vector<uint8_t>& b, uint32_t at, uint32_t bytes) {
  std::string text;
  for (uint32_t i = 0; i < bytes; ++i) {
    const uint8_t c = SysInfoByte(b, at + i);
    if (c == 0) break;
    text.push_back(static_cast<char>(c));
  }
  return text;
}

// `out` is added to, not cleared; a key it already holds is overwritten.
void SysInfoFieldsToJson(const std::vector<uint8_t>& b, const SysInfoField* fields, size_t count, Json::Value& out) {
  for (size_t i = 0; i < count; ++i) {
    const SysInfoField& f = fields[i];
    switch (f.kind) {
      case SysInfoKind::U8:
        out[f.key] = Json::UInt(SysInfoByte(b, f.offset));
        break;
      case SysInfoKind::U32:
        out[f.key] = Json::UInt(SysInfoU32(b, f.offset));
        break;
      case SysInfoKind::Text:
        out[f.key] = SysInfoText(b, f.offset, f.bytes);
        break;
      case SysInfoKind::WudDdns:
        // Only 0xAA means true; a byte of 1 gives false.
        out[f.key] = SysInfoByte(b, f.offset) == kWudDdnsMark;
        break;
      case SysInfoKind::Gateway: {
        char text[16];
        std::snprintf(text, sizeof text, "%03u.%03u.%03u.%03u", SysInfoByte(b, f.offset), SysInfoByte(b, f.offset + 1),
                      SysInfoByte(b, f.offset + 2), SysInfoByte(b, f.offset + 3));
        out[f.key] = text;
        break;
      }
    }
  }
}

// A JSON number as the device's unsigned field (a negative one as its two's
// complement, anything else 0).
uint32_t SysInfoWhole(const Json::Value& v) {
  // The unsigned test comes first because values above 2147483647 do not fit an int. -1 falls to
  // the second test and gives 4294967295; a string gives 0.
  if (v.isUInt()) return v.asUInt();
  if (v.isInt()) return static_cast<uint32_t>(v.asInt());
  return 0;
}

bool SysInfoIdByte(uint8_t c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-';
}

}  // namespace

void SysInfoBlock::ToJson(const std::vector<uint8_t>& block, Json::Value& out) {
  SysInfoFieldsToJson(block, kSysInfoFields, sizeof kSysInfoFields / sizeof kSysInfoFields[0], out);
}

void SysInfoBlock::ExtToJson(const std::vector<uint8_t>& ext, Json::Value& out) {
  SysInfoFieldsToJson(ext, kSysInfoExtFields, sizeof kSysInfoExtFields / sizeof kSysInfoExtFields[0], out);
}

// An empty identifier passes, since a NUL in the first byte ends the check at once; so do 40
// allowed bytes without a NUL. "AB 1" fails at the space.
bool SysInfoBlock::P2pIdIsClean(const std::vector<uint8_t>& block) {
  for (uint32_t i = 0; i < kP2pIdChecked; ++i) {
    const uint8_t c = SysInfoByte(block, kP2pIdOffset + i);
    if (c == 0) return true;
    if (!SysInfoIdByte(c)) return false;
  }
  return true;
}

// `wanted` must be a JSON object; a null member counts as missing. The result tells whether a
// member was given, not whether its value differs, so saving the same name again still returns
// true.
bool SysInfoBlock::ApplySave(const Json::Value& wanted, std::vector<uint8_t>& block) {
  // The writes below index the block directly and need its full size.
  if (block.size() < kBytes) block.resize(kBytes, 0);
  bool changed = false;
  const Json::Value& id = wanted["DeviceID"];
  if (!id.isNull()) {
    const uint32_t v = SysInfoWhole(id);
    // Stored low byte first: 258 becomes 02 01 00 00.
    for (int i = 0; i < 4; ++i) block[kDeviceIdOffset + uint32_t(i)] = static_cast<uint8_t>(v >> (8 * i));
    changed = true;
  }
  const Json::Value& name = wanted["DeviceName"];
  if (!name.isNull()) {
    // A name that is not a string counts as empty and clears the field.
    const std::string text = name.isString() ? name.asString() : std::string();
    // Clearing first removes the tail of a longer old name. A new name is cut at 36 bytes; one
    // that fills the field has no NUL, which SysInfoText allows for.
    std::memset(block.data() + kNameOffset, 0, kNameBytes);
    std::memcpy(block.data() + kNameOffset, text.data(), std::min<size_t>(text.size(), kNameBytes));
    changed = true;
  }
  return changed;
}

bool SysInfoBlock::ApplyExtSave(const Json::Value& wanted, std::vector<uint8_t>& ext) {
  const Json::Value& on = wanted["P2PSwitch"];
  if (on.isNull()) return false;
  // Growing fills the block with zeros, which would then be sent as settings. The caller should
  // have read the block before, as CSysInfBase::SaveAll demands.
  if (ext.size() < kExtBytes) ext.resize(kExtBytes, 0);
  // true is stored as 1 and false as 0; of a number the low byte is kept, so 256 gives 0.
  ext[kP2pSwitchOffset] = static_cast<uint8_t>(on.isBool() ? uint32_t(on.asBool()) : SysInfoWhole(on));
  return true;
}

}  // namespace qvwrapper
