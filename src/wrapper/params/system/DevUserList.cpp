/*
 * Converts the user list to JSON and back, with the caller's blocks as the shared state. ToJson
 * checks and trims the blocks that were read and lists the users; FromJson later patches an edited
 * array into those same records, so the bytes no member names survive. The tables kTexts and
 * kBytes drive both directions. FromJson demands exact sizes where ToJson accepts longer records.
 */
#include "wrapper/params/system/DevUserList.h"

#include <cstring>
#include <string>
#include <vector>

namespace qvwrapper {

namespace {

struct TextField {
  const char* key;
  uint32_t offset;
  uint32_t bytes;   // the field
  uint32_t limit;   // the longest text written into it
  bool secret;      // never read out, empty on write keeps the record's
};

constexpr TextField kTexts[] = {
    {"UserName", 4, 36, 35, false},
    {"Password", 40, 16, 15, true},
    {"Password2", 56, 16, 15, true},
    {"c32Password", 72, 36, 32, true},
};

struct ByteField {
  const char* key;
  uint32_t offset;
};

constexpr ByteField kBytes[] = {{"Enable", 108}, {"ISAdmin", 109}};
constexpr uint32_t kUserSetRight = 112;
constexpr uint32_t kCountOffset = 4;

// A record too short for the field reads as 0, which then fails the callers' size checks.
uint32_t BoundedU32At(const std::vector<uint8_t>& record, uint32_t offset) {
  uint32_t v = 0;
  if (record.size() >= offset + sizeof v) std::memcpy(&v, record.data() + offset, sizeof v);
  return v;
}

// The record must already reach offset + 4; FromJson checks its full size before the first write.
void PutU32(std::vector<uint8_t>& record, uint32_t offset, uint32_t v) {
  std::memcpy(record.data() + offset, &v, sizeof v);
}

std::string TextAt(const std::vector<uint8_t>& record, const TextField& f) {
  const auto* start = reinterpret_cast<const char*>(record.data() + f.offset);
  const void* nul = std::memchr(start, 0, f.bytes);
  return std::string(start, nul ? static_cast<const char*>(nul) - start : f.bytes);
}

bool IsUnsigned(const Json::Value& v) { return v.isIntegral() && (v.isUInt() || v.isUInt64()); }

// True means accepted, not changed: a missing member, an empty password and a matching name leave
// the record as it was. Only the secret texts are written.
bool WriteText(const Json::Value& element, const TextField& f, std::vector<uint8_t>& record) {
  if (!element.isMember(f.key)) return true;
  const Json::Value& v = element[f.key];
  if (!v.isString()) return false;
  const std::string text = v.asString();
  // A NUL inside the text would end it early when read back from the field.
  if (text.size() > f.limit || text.find('\0') != std::string::npos) return false;
  if (f.secret && text.empty()) return true;
  if (!f.secret) {
    // The name identifies the record; a list that changed since it was read
    // is not written over another user.
    return text.empty() || text == TextAt(record, f);
  }
  // Without clearing the field first, "abc" written over "secret" would read "abcret".
  std::memset(record.data() + f.offset, 0, f.bytes);
  std::memcpy(record.data() + f.offset, text.data(), text.size());
  return true;
}

bool WriteNumbers(const Json::Value& element, std::vector<uint8_t>& record) {
  for (const ByteField& f : kBytes) {
    if (!element.isMember(f.key)) continue;
    const Json::Value& v = element[f.key];
    // Refused because the cast would wrap: 256 would be stored as 0.
    if (!IsUnsigned(v) || v.asUInt64() > 0xFF) return false;
    record[f.offset] = static_cast<uint8_t>(v.asUInt());
  }
  if (element.isMember("UserSetRight")) {
    const Json::Value& v = element["UserSetRight"];
    if (!IsUnsigned(v) || v.asUInt64() > 0xFFFFFFFFu) return false;
    PutU32(record, kUserSetRight, static_cast<uint32_t>(v.asUInt64()));
  }
  return true;
}

}  // namespace

bool DevUserList::ToJson(ParamBlocks& blocks, Json::Value& users) {
  users = Json::Value(Json::arrayValue);
  if (blocks.item.size() < kHeaderBytes || BoundedU32At(blocks.item, 0) < kHeaderBytes) return false;
  const uint32_t count = BoundedU32At(blocks.item, kCountOffset);
  // Checked before the resize, so that it can only drop records and never add empty ones.
  if (count > kMaxUsers || count > blocks.elements.size()) return false;
  blocks.elements.resize(count);
  for (const std::vector<uint8_t>& record : blocks.elements) {
    if (record.size() < kUserBytes || BoundedU32At(record, 0) < kUserBytes) {
      // One bad record discards the users already listed, so the caller never gets part of a list.
      users = Json::Value(Json::arrayValue);
      return false;
    }
    Json::Value user(Json::objectValue);
    for (const TextField& f : kTexts) user[f.key] = f.secret ? std::string() : TextAt(record, f);
    for (const ByteField& f : kBytes) user[f.key] = record[f.offset];
    user["UserSetRight"] = BoundedU32At(record, kUserSetRight);
    users.append(user);
  }
  return true;
}

bool DevUserList::FromJson(const Json::Value& users, ParamBlocks& blocks) {
  if (!users.isArray() || users.size() != blocks.elements.size()) return false;
  // A size that differs is refused, even a larger one that ToJson reads: a 280-byte record can be
  // listed but not written back.
  if (blocks.item.size() != kHeaderBytes || BoundedU32At(blocks.item, 0) != kHeaderBytes) return false;
  for (Json::ArrayIndex i = 0; i < users.size(); ++i) {
    const Json::Value& element = users[i];
    std::vector<uint8_t>& record = blocks.elements[i];
    if (!element.isObject() || record.size() != kUserBytes || BoundedU32At(record, 0) != kUserBytes) return false;
    // Records are edited in place as the loop goes. When the third user is refused, the first two
    // are already changed, so the caller must drop the blocks after a failure.
    for (const TextField& f : kTexts)
      if (!WriteText(element, f, record)) return false;
    if (!WriteNumbers(element, record)) return false;
  }
  return true;
}

}  // namespace qvwrapper
