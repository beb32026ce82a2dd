/*
 * Reads and saves the device's user accounts, deciding for each request whether passwords are
 * shown or masked. A query sets the page's clear-secrets flag for the length of one call, and
 * ItemToJson masks the long password and reshapes the channel masks for the client. A save runs
 * its password checks first, then undoes that reshaping element by element before the engine
 * writes the blocks. Check failures reach SaveAll through refusal_, since ApplySave itself can
 * only answer true or false. ModifyPassword bypasses the JSON and edits a copy of the cached
 * blocks.
 */
#include "wrapper/params/system/SysParamUSer.h"

#include <algorithm>
#include <cstring>

#include "wrapper/JsonText.h"
#include "wrapper/device/CQVDevice.h"
#include "wrapper/param/SdkParamTransport.h"

namespace qvwrapper {

namespace {

constexpr int kUserSdkFailed = 0;
constexpr int kUserSdkNoRight = 2;
constexpr uint32_t kShortAt = 8, kShort2At = 16, kShortBytes = 8;
constexpr uint32_t kLongAt = 80, kLongBytes = 32;
constexpr const char* kLongKey = "c32Password";
constexpr const char* kLongMask = "*************";
constexpr const char* kChanged = "bChangedPsw";
const char* const kPasswordKeys[] = {"Password", "Password2", kLongKey};
const char* const kMaskKeys[] = {"PreviewChannel_EX", "PlayBackChannel_EX", "BackupChannel_EX",
                                 "PtzControlChannel_EX"};
const char* const kRightKeys[] = {"UserSetRight",   "PreviewChannel",     "PlayBackChannel", "BackupChannel",
                                  "PtzControlChannel", "UserPreview",     "UserPlayBack",    "UserBackup",
                                  "UserPtzControl", "UserRtsp",           "OnivfRight",      "PreviewChannel_EX",
                                  "PlayBackChannel_EX", "BackupChannel_EX", "PtzControlChannel_EX"};

std::string TextIn(const std::vector<uint8_t>& block, uint32_t at, uint32_t bytes) {
  // A block too short for the whole field reads as an empty text, the same as an account without a
  // password.
  if (block.size() < at + bytes) return std::string();
  const auto* p = reinterpret_cast<const char*>(block.data() + at);
  const void* nul = std::memchr(p, 0, bytes);
  // A text that fills the field has no NUL, so its length is then the field's size.
  return std::string(p, nul ? static_cast<const char*>(nul) - p : bytes);
}

// The block must already reach at + bytes; nothing here checks it. Clearing the field first
// removes the tail of a longer old text. A text longer than the field is cut: 11 characters in an
// 8-byte field keep the first 8.
void PutText(std::vector<uint8_t>& block, uint32_t at, uint32_t bytes, const std::string& text) {
  std::memset(block.data() + at, 0, bytes);
  std::memcpy(block.data() + at, text.data(), std::min<size_t>(text.size(), bytes));
}

// Any non-zero number or true counts as changed; an absent key, a text or a non-object element
// does not.
bool Changed(const Json::Value& element) {
  if (!element.isObject()) return false;
  const Json::Value& v = element[kChanged];
  return v.isNumeric() ? v.asDouble() != 0 : (v.isBool() && v.asBool());
}

// Equal texts, in a time that does not depend on where they differ.
bool SameSecret(const std::string& a, const std::string& b) {
  // The length difference must be recorded separately: the shorter text is padded with zeros, so
  // "ab" and "ab" followed by a NUL would otherwise compare equal.
  unsigned diff = a.size() == b.size() ? 0u : 1u;
  const size_t n = std::max(a.size(), b.size());
  for (size_t i = 0; i < n; ++i) {
    const unsigned char x = i < a.size() ? static_cast<unsigned char>(a[i]) : 0;
    const unsigned char y = i < b.size() ? static_cast<unsigned char>(b[i]) : 0;
    diff |= static_cast<unsigned>(x ^ y);
  }
  return diff == 0;
}

// Clear secrets for one call, never beyond it.
class ClearSecretsFor {
 public:
  ClearSecretsFor(CParamBase& page, bool clear, bool was) : m_page(page), m_was(was) {
    // A page already set to show secrets stays so; a request can switch them on but not off.
    m_page.set_clear_secrets(clear || was);
  }
  // Restoring in the destructor covers every way out of the call, an exception included.
  ~ClearSecretsFor() { m_page.set_clear_secrets(m_was); }
  ClearSecretsFor(const ClearSecretsFor&) = delete;
  ClearSecretsFor& operator=(const ClearSecretsFor&) = delete;

 private:
  CParamBase& m_page;
  bool m_was;
};

}  // namespace

SysParamUSer::SysParamUSer() : SchemaPage(*FindParamSchema(kKey)) {}

bool SysParamUSer::IsLoginPassword(const std::string& text) const {
  return device() != nullptr && device()->login_password_matches(text);
}

std::string SysParamUSer::QueryAll(const std::string& request) {
  Json::Value asked;
  if (!ParseJsonText(request.c_str(), asked)) return kErr;
  const Json::Value& client = asked.isObject() ? asked["nClient"] : Json::Value();
  // 165 stays masked, 1 asks for clear text, and "1" as a text or a missing key stays masked. The
  // isInt64 test comes first because asInt64 throws on a number beyond its range.
  const bool clear = client.isIntegral() && !(client.isInt64() && client.asInt64() == kMaskedClient);
  const ClearSecretsFor scope(*this, clear, clear_secrets());
  return SchemaPage::QueryAll(false);
}

Json::Value SysParamUSer::Answer(const ParamCache& blocks, const ParamCodecContext& context) const {
  Json::Value list(Json::arrayValue);
  for (uint32_t i = 0; i < blocks.items.size(); ++i) list.append(ItemToJson(blocks.items[i], i, context));
  return list;
}

Json::Value SysParamUSer::ItemToJson(const std::vector<uint8_t>& item, uint32_t index,
                                     const ParamCodecContext& context) const {
  Json::Value object = SchemaPage::ItemToJson(item, index, context);
  for (const char* key : kMaskKeys) {
    Json::Value wrapped(Json::arrayValue);
    // The masks [3, 0] become [{"item": 3}, {"item": 0}], the form ApplySave unwraps again.
    for (const Json::Value& v : object[key]) {
      Json::Value one(Json::objectValue);
      one["item"] = v;
      wrapped.append(one);
    }
    object[key] = wrapped;
  }
  if (!context.clearSecrets) {
    // This reads the block rather than the JSON, so whether a password exists is known even though
    // its text is withheld.
    const bool has = !TextIn(item, kLongAt, kLongBytes).empty();
    object[kLongKey] = has ? kLongMask : "";
    object["IsHavePsw"] = has ? 1 : 0;
    object[kChanged] = 0;
  }
  return object;
}

bool SysParamUSer::ApplySave(const Json::Value& root, ParamCache& blocks, const ParamCodecContext& context,
                             ParamFault& fault) const {
  // Set to zero before the first return, so that a refusal for another reason is not reported as
  // 21 or 22.
  refusal_ = 0;
  if (!root.isArray()) {
    fault = {"(root)", "not an array"};
    return false;
  }
  // Elements that are not objects are refused below, after the checks.
  const Json::Value first = root.empty() || !root[0].isObject() ? Json::Value() : root[0];
  // Only the key's presence counts: any value but null, even 0 or false, turns the check on.
  if (!first.isNull() && !first["needCheckPswSame"].isNull()) {
    // The larger count brings in accounts the save does not mention. With two elements and four
    // stored accounts, j runs from 0 to 3 and the last two compare by their stored passwords.
    const size_t accounts = std::max<size_t>(root.size(), blocks.items.size());
    // Gives the password account j would have after the save: the new one if it is marked changed,
    // else the stored one. So two accounts given the same new password in one save are also
    // caught.
    const auto passwordOf = [&](size_t j, std::string& out) {
      if (j < root.size() && Changed(root[Json::ArrayIndex(j)])) {
        const Json::Value& given = root[Json::ArrayIndex(j)][kLongKey];
        if (!given.isString()) return false;
        out = given.asString();
        return true;
      }
      if (j >= blocks.items.size()) return false;  // no stored password to compare
      out = TextIn(blocks.items[j], kLongAt, kLongBytes);
      return true;
    };
    for (Json::ArrayIndex i = 0; i < root.size(); ++i) {
      if (!Changed(root[i]) || !root[i][kLongKey].isString()) continue;
      const std::string mine = root[i][kLongKey].asString();
      for (size_t j = 0; j < accounts; ++j) {
        std::string other;
        if (j == i || !passwordOf(j, other)) continue;
        if (SameSecret(mine, other)) {
          refusal_ = kSamePassword;
          fault = {"[" + std::to_string(i) + "]." + kLongKey, "equals another account's password"};
          return false;
        }
      }
    }
  }
  // This runs after the comparison of accounts, so a save that fails both answers 21. Both checks
  // come before ApplyElements, while the blocks are still untouched.
  if (!first.isNull() && !first["CheckCurPsw"].isNull()) {
    const Json::Value& current = first["CheckCurPsw"];
    if (!current.isString() || !IsLoginPassword(current.asString())) {
      refusal_ = kWrongCurrentPassword;
      fault = {"[0].CheckCurPsw", "not the password of this login"};
      return false;
    }
  }
  return ApplyElements(root, blocks, context, fault, [](Json::ArrayIndex j, Json::Value& element, ParamFault& f) {
    // A mask keeps the stored password; "********" the codec keeps itself.
    if (element[kLongKey].isString() && element[kLongKey].asString() == kLongMask) element.removeMember(kLongKey);
    // With their keys removed, account 0's rights stay as stored; this comes before the
    // unwrapping, which then finds nulls and skips them.
    if (j == 0)
      for (const char* key : kRightKeys) element.removeMember(key);
    for (const char* key : kMaskKeys) {
      const Json::Value& wrapped = element[key];
      if (wrapped.isNull()) continue;
      if (!wrapped.isArray()) {
        f = {key, "not a list of {\"item\": mask} objects"};
        return false;
      }
      // The plain list is built apart, because wrapped refers to the very member it replaces.
      Json::Value masks(Json::arrayValue);
      for (const Json::Value& one : wrapped) {
        if (!one.isObject() && !one.isNull()) {
          f = {key, "not a list of {\"item\": mask} objects"};
          return false;
        }
        // A null entry stays in the list as null, so that later masks keep their positions.
        masks.append(one.isObject() ? one["item"] : Json::Value());
      }
      element[key] = masks;
    }
    return true;
  });
}

int SysParamUSer::SaveAll(const std::string& data) {
  // SchemaPage::SaveAll may fail without calling ApplySave, so the code of an earlier save is
  // cleared here.
  refusal_ = 0;
  const int result = SchemaPage::SaveAll(data);
  return refusal_ != 0 ? refusal_ : result;
}

int SysParamUSer::ModifyPassword(const std::string& password) {
  // The answer's text is used only to detect a failure; the password is then set in the cached
  // blocks.
  const std::string read = SchemaPage::QueryAll(false);
  if (read == kNoRight) return kSaveNoRight;
  if (read == kErr) return kSaveFailed;
  ParamCacheSet::Lease cache = Caches().Acquire(Message());
  // Account 0 must reach byte 112, the end of the long field, which also covers both short ones;
  // PutText relies on this.
  if (!cache->valid || cache->items.empty() || cache->items[0].size() < kLongAt + kLongBytes) return kSaveFailed;
  // The device gets the header and all accounts from a copy, and the cache takes that copy only
  // once the save has succeeded.
  ParamCache copy = *cache;
  std::vector<uint8_t>& first = copy.items[0];
  PutText(first, kShortAt, kShortBytes, password);
  // Both short fields keep at most the first 8 bytes of the password, while the long one holds up
  // to 32.
  PutText(first, kShort2At, kShortBytes, password);
  PutText(first, kLongAt, kLongBytes, password);
  SdkParamTransport sdk(connection());
  const int result = Transport(sdk).Save(Message(), &copy.lead, copy.items);
  if (result == kUserSdkNoRight) return kSaveNoRight;
  if (result == kUserSdkFailed) return kSaveFailed;
  *cache = std::move(copy);
  return kSaveDone;
}

}  // namespace qvwrapper
