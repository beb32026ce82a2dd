/*
 * Builds the two field tables that map the add and modify commands' keys onto byte positions in a
 * channel block. Each is made once, on the first call, and returned by reference from then on;
 * Keep owns the key texts that Group puts together.
 */
#include "wrapper/params/video/IpcCommandFields.h"

#include <deque>
#include <string>

namespace qvwrapper {

namespace {

// Keys live as long as the tables: kept where no later key moves them.
const char* Keep(const std::string& key) {
  // A deque leaves its elements in place when it grows at the end; in a vector, growth would move
  // the strings and could leave earlier key pointers dangling.
  static std::deque<std::string> keys;
  keys.push_back(key);
  return keys.back().c_str();
}

ParamField Scalar(const char* key, uint32_t at, ParamCodec codec, uint32_t width) {
  // The braces give the members not set below their defaults, so no field starts with stray
  // values.
  ParamField f{};
  f.key = key;
  f.at = at;
  f.width = width;
  f.codec = codec;
  f.array = ParamArray::None;
  f.rows = 1;
  f.direction = ParamDirection::Both;
  return f;
}

ParamField U8(const char* key, uint32_t at) { return Scalar(key, at, ParamCodec::U8, 1); }
ParamField U32(const char* key, uint32_t at) { return Scalar(key, at, ParamCodec::U32, 4); }
ParamField Text(const char* key, uint32_t at, uint32_t width) { return Scalar(key, at, ParamCodec::Text, width); }

// "<prefix>0" to "<prefix>3" onto the four bytes at `at`.
void Group(std::vector<ParamField>& fields, const char* prefix, uint32_t at) {
  // For "mask_" at 284, k = 2 gives the key "mask_2" at byte 286.
  for (uint32_t k = 0; k < 4; ++k) fields.push_back(U8(Keep(prefix + std::to_string(k)), at + k));
}

}  // namespace

const std::vector<ParamField>& IpcAddFields() {
  static const std::vector<ParamField> fields = [] {
    // Positions and widths must fit together: "username" takes 36 bytes from 16 and so ends where
    // "password" begins, at 52.
    std::vector<ParamField> f = {
        Text("ip", 328, 64),         U32("port", 12),          U8("protocol", 89),
        Text("username", 16, 36),    Text("password", 52, 36), Text("manufacturer", 212, 36),
        Text("mac", 104, 36),        Text("softversion", 248, 36), Text("devtype", 176, 36),
        U8("chnmax", 91),            U32("WebPort", 404),      U8("Version", 93),
        U8("switchflag", 408),       U8("portnum", 409),       U8("Enable", 90),
        // The device type's halves, given signed by the search: a negative
        // one stands for its two's complement.
        U32("DevTypeULLlo", 96),     U32("DevTypeULLhi", 100),
    };
    ParamField multi = U8("MulChannel", 448);
    multi.array = ParamArray::Present;
    multi.count = 8;
    f.push_back(multi);
    Group(f, "mask_", 284);
    Group(f, "GateWay_", 392);
    Group(f, "Dns1_", 396);
    Group(f, "Dns2_", 400);
    return f;
  }();
  return fields;
}

const std::vector<ParamField>& IpcModifyFields() {
  static const std::vector<ParamField> fields = [] {
    std::vector<ParamField> f = {
        Text("devalias", 288, 36), U8("aliaspos", 324),   U8("poeflag", 442),
        Text("ip", 328, 64),       U32("port", 12),       U8("protocol", 89),
        U8("poePhyMode", 444),     Text("username", 16, 36), Scalar("password", 52, ParamCodec::Secret, 36),
        Text("mac", 104, 36),      U8("ChnNo", 88),       U8("chnmax", 91),
    };
    // These are the same four bytes that the add writes through its "mask_" keys.
    Group(f, "netmask_", 284);
    return f;
  }();
  return fields;
}

}  // namespace qvwrapper
