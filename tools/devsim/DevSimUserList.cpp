/*
 * Turns the configured accounts into the device's user-list block, applies a saved block to the
 * passwords, and blanks the passwords in a raw save body. Building and saving both ask
 * LongPasswords which password field is in use, so a list that was built can be saved back. Names
 * and rights come from the configuration, while the changing passwords live in the caller's
 * UserPasswords.
 */
#include "devsim/DevSimUserList.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <string>

#include "devsim/DevInfoBlock.h"
#include "sdk/base/ByteOrder.h"
#include "sdk/net/msg/MsgTypes.h"

using namespace qvnet;

namespace devsim {
namespace {

constexpr uint32_t kHeaderBytes = 48;
constexpr uint32_t kRecordBytes = 272;
constexpr uint32_t kPassword = 8, kPassword2 = 16, kShortBytes = 8;
constexpr uint32_t kName = 24, kNameBytes = 10;
constexpr uint32_t kHaveSwitch = 34, kHaveUser = 35, kUserSetRight = 40;
constexpr uint32_t kC32Password = 80, kC32Bytes = 32;
constexpr uint32_t kLongName = 112, kLongNameBytes = 32;
// Byte ranges to mask in a record, end excluded: 8 to 23 covers both short password copies, 80 to
// 111 the long one.
constexpr uint32_t kSecrets[][2] = {{kPassword, kName}, {kC32Password, kLongName}};
// "c32PasswordFlag": bit 3 of the flag word at 228 of the device information.
constexpr uint32_t kFlagWord = 228, kC32Flag = 1u << 3;

// A text in its field, NUL-padded; one that fills the field has no NUL.
void PutUserText(std::vector<uint8_t>& r, uint32_t offset, uint32_t bytes, const std::string& text) {
  // Longer text is cut: a 12-character name keeps 10 in the short field. No NUL is written, so the
  // record must start out zeroed.
  std::memcpy(r.data() + offset, text.data(), std::min<size_t>(text.size(), bytes));
}

std::string TextAt(const std::vector<uint8_t>& r, uint32_t offset, uint32_t bytes) {
  const auto* p = reinterpret_cast<const char*>(r.data() + offset);
  const void* nul = std::memchr(p, 0, bytes);
  return std::string(p, nul ? static_cast<const char*>(nul) - p : bytes);
}

// The flag is read from a block built for the first user, so an empty list is answered before
// front(), which would be undefined on it.
bool LongPasswords(const DevSimConfig& cfg) {
  if (cfg.users.empty()) return false;
  const std::vector<uint8_t> info = BuildDevInfoBlock(cfg, cfg.users.front(), 0);
  return (LeU32(info.data() + kFlagWord) & kC32Flag) != 0;
}

}  // namespace

ParamBlock BuildUserList(const DevSimConfig& cfg, const UserPasswords& passwords, bool factory) {
  const bool c32 = LongPasswords(cfg);
  ParamBlock block;
  block.item.assign(kHeaderBytes, 0);
  PutLeU32(block.item.data(), kHeaderBytes);
  PutLeU32(block.item.data() + 4, static_cast<uint32_t>(cfg.users.size()));
  PutLeU32(block.item.data() + 8, static_cast<uint32_t>(cfg.users.size()));
  for (const UserConfig& u : cfg.users) {
    std::vector<uint8_t> r(kRecordBytes, 0);
    PutLeU32(r.data(), kRecordBytes);
    PutUserText(r, kName, kNameBytes, u.name);
    PutUserText(r, kLongName, kLongNameBytes, u.name);
    const std::string password = factory ? u.password : passwords.Of(u.name);
    if (c32) {
      PutUserText(r, kC32Password, kC32Bytes, password);
    } else {
      PutUserText(r, kPassword, kShortBytes, password);
      PutUserText(r, kPassword2, kShortBytes, password);
    }
    r[kHaveSwitch] = 1;
    r[kHaveUser] = u.disabled ? 0 : 1;
    PutLeU32(r.data() + kUserSetRight, u.userSetRight);
    block.list.push_back(std::move(r));
  }
  return block;
}

// Gathers the changes in a map and hands them over in one call after the last record has passed,
// so a bad record leaves the earlier accounts untouched.
uint16_t SaveUserList(const DevSimConfig& cfg, const ParamBlock& block, UserPasswords& passwords) {
  const bool c32 = LongPasswords(cfg);
  if (block.item.size() != kHeaderBytes || LeU32(block.item.data()) != kHeaderBytes ||
      LeU32(block.item.data() + 4) != block.list.size())
    return kAckUnsupported;
  std::map<std::string, std::string> changes;
  for (const std::vector<uint8_t>& r : block.list) {
    if (r.size() != kRecordBytes || LeU32(r.data()) != kRecordBytes) return kAckUnsupported;
    const std::string longName = TextAt(r, kLongName, kLongNameBytes);
    // The long name goes first because the short field may hold only the first 10 characters of
    // it.
    const std::string name = longName.empty() ? TextAt(r, kName, kNameBytes) : longName;
    if (!cfg.FindUser(name) || changes.count(name)) return kAckUnsupported;
    std::string password;
    if (c32) {
      password = TextAt(r, kC32Password, kC32Bytes);
    } else {
      password = TextAt(r, kPassword, kShortBytes);
      if (password != TextAt(r, kPassword2, kShortBytes)) return kAckUnsupported;
    }
    if (password.empty()) return kAckUnsupported;
    changes[name] = password;
  }
  return passwords.SetAll(changes) ? 0 : kAckUnsupported;
}

// Every write is bounded by the record's stride and the body's end, so a cut-off body is masked as
// far as it goes. NULs stay, which keeps the text lengths visible.
void MaskUserListSave(std::vector<uint8_t>& body) {
  // {u32 total}{header: u32 h, ...}{u32 list bytes}{records, each {u32 stride}{record}}
  if (body.size() < 8) return;
  // With a 48-byte header the first stride is at 4 + 48 + 4 = 56 and its record at 60; a stride of
  // 272 leads on to 332.
  size_t at = 4 + static_cast<size_t>(LeU32(body.data() + 4)) + 4;
  while (at + 4 <= body.size()) {
    const size_t stride = LeU32(body.data() + at);
    const size_t record = at + 4;
    for (const auto& range : kSecrets)
      for (size_t i = record + range[0]; i < record + range[1] && i < record + stride && i < body.size(); ++i)
        if (body[i] != 0) body[i] = '*';
    // Without a stride there is no next record to find, so the walk ends.
    if (stride == 0) break;
    at = record + stride;
  }
}

}  // namespace devsim
