/*
 * Answers, searches for and changes the cameras behind the recorder's channels. QueryAll reads the
 * list into the page's cache, and GetAll turns the cache into the answer and notes in m_configured
 * the address and port of each enabled channel. QueryAll2 keeps the search's records in m_found
 * and leaves the cameras in m_configured out of its answer, so it depends on the last GetAll.
 * SaveAll picks the command: add, modify and delete work on a copy of the cached list, while the
 * network change builds its own record and takes a missing password from the cache or m_found.
 */
#include "wrapper/params/video/IPCSet.h"

#include <cstdio>
#include <cstring>
#include <utility>

#include "sdk/base/QvLog.h"
#include "wrapper/JsonText.h"
#include "wrapper/WireRecord.h"
#include "wrapper/param/SdkParamTransport.h"
#include "wrapper/params/video/IpcCommandFields.h"

namespace qvwrapper {

namespace {

constexpr int kSdkDone = 1;
constexpr int kSdkNoRight = 2;
constexpr uint32_t kChannelAddressAt = 8;  // 4 address bytes, then the u32 port
constexpr uint32_t kChannelPortAt = 12;
constexpr uint32_t kChannelEnableAt = 90;
constexpr uint32_t kChannelPasswordAt = 52;
constexpr uint32_t kChannelPasswordBytes = 36;
constexpr uint32_t kFoundAddressAt = 4;
constexpr uint32_t kFoundPortAt = 24;
constexpr uint32_t kFoundKindAt = 32;
constexpr uint32_t kFoundKindBytes = 8;
constexpr uint32_t kFoundPasswordAt = 76;
constexpr uint32_t kFoundPasswordBytes = 36;
constexpr const char* kRecorderKind = "NVR";

enum SaveType { kAdd = 0, kModify = 1, kDelete = 2, kNetwork = 3 };

// Channel blocks and search records both pass through here, so equal texts mean the same address
// and port whichever block they came from.
std::string AddressKey(const uint8_t* address, uint32_t port) {
  char text[32];
  std::snprintf(text, sizeof text, "%u.%u.%u.%u:%u", address[0], address[1], address[2], address[3], port);
  return text;
}

// Channel c's code: its bit below 32, else 0xFFFF0000 + c.
uint32_t ChannelCode(uint32_t channel) { return channel < 32 ? (uint32_t(1) << channel) : (0xFFFF0000u + channel); }

// Writes the block's size at 0 and its channel code at 4: channel 3 becomes 8, channel 40 becomes
// 0xFFFF0028.
void Stamp(std::vector<uint8_t>& block, uint32_t channel) {
  WirePutU32(block.data(), uint32_t(block.size()));
  WirePutU32(block.data() + 4, ChannelCode(channel));
}

// The length stops at the first zero byte or at the field's width, so a text that fills its field
// without a terminator does not run into the next field.
std::string TextAt(const std::vector<uint8_t>& block, uint32_t at, uint32_t width) {
  const char* p = reinterpret_cast<const char*>(block.data() + at);
  return std::string(p, strnlen(p, width));
}

// A channel index of the cached list, or -1.
int64_t CachedChannel(const Json::Value& v, size_t count) {
  // With 16 channels 0 to 15 pass, while 16, -1, a text, true and a missing key all give -1.
  if (!v.isIntegral() || v.isBool()) return -1;
  const int64_t c = v.asInt64();
  return c >= 0 && uint64_t(c) < count ? c : -1;
}

bool IsMask(const Json::Value& v) { return v.isString() && v.asString() == kSecretMask; }

}  // namespace

IPCSet::IPCSet() : SchemaPage(*FindParamSchema(kKey)) {}

std::string IPCSet::QueryAll(bool /*defaults*/) {
  // A channel list has no factory defaults: always the current one.
  const std::string answer = SchemaPage::QueryAll(false);
  // A failed query must end here, since GetAll would answer whatever the cache holds as if it had
  // just been read.
  if (answer == kErr || answer == kNoRight) return answer;
  return GetAll();
}

void IPCSet::OnLogout(QVNetConnHandle /*connection*/) {
  m_found.clear();
  m_configured.clear();
}

std::string IPCSet::GetAll() {
  ParamCacheSet::Lease cache = Caches().Acquire(Message());
  // Rebuilt from nothing on each answer, so the camera of a channel disabled since then no longer
  // stays hidden from the search.
  m_configured.clear();
  ParamCodecContext context;
  context.clearSecrets = clear_secrets();
  Json::Value list(Json::arrayValue);
  for (uint32_t i = 0; i < cache->items.size(); ++i) {
    const std::vector<uint8_t>& item = cache->items[i];
    list.append(ItemToJson(item, i, context));
    if (item[kChannelEnableAt] != 0)
      m_configured.insert(AddressKey(item.data() + kChannelAddressAt, WireU32(item.data() + kChannelPortAt)));
  }
  return WriteFastJsonText(list);
}

std::string IPCSet::QueryAll2() {
  const ParamPagePart* part = FindParamPart(schema(), kSearchMessage);
  if (part == nullptr) return kErr;
  SdkParamTransport sdk(connection());
  ParamTransport& transport = Transport(sdk);
  // The records stay in m_found whole, even those the loop below leaves out, because
  // StoredPassword looks for a camera's password among them.
  const int result = transport.Search(kSearchMessage, part->itemSize, m_found);
  if (result == 0) return kErr;
  Json::Value list(Json::arrayValue);
  // One record with address 0.x.x.x: the device found nothing.
  if (m_found.size() == 1 && m_found[0][kFoundAddressAt] == 0) return WriteFastJsonText(list);
  ParamCodecContext context;
  context.clearSecrets = clear_secrets();
  for (const std::vector<uint8_t>& found : m_found) {
    // The port is part of the key, so a second camera behind the same address but on another port
    // is still listed.
    if (m_configured.count(AddressKey(found.data() + kFoundAddressAt, WireU32(found.data() + kFoundPortAt))) != 0)
      continue;
    // Finding the kind at position 0 is a test of the beginning alone: "NVR-16" is left out,
    // "IPC-NVR" would stay.
    if (TextAt(found, kFoundKindAt, kFoundKindBytes).rfind(kRecorderKind, 0) == 0) continue;
    Json::Value entry(Json::objectValue);
    BlockToJson(found.data(), found.size(), part->itemFields, part->itemFieldCount, context, entry);
    list.append(std::move(entry));
  }
  return WriteFastJsonText(list);
}

int IPCSet::SaveAll(const std::string& data) {
  Json::Value root;
  if (!ParseJsonText(data.c_str(), root) || !root.isObject()) {
    LogRefusal({"(text)", "not a command object"});
    return kSaveFailed;
  }
  const Json::Value& type = root["type"];
  // A missing or non-integer type becomes -1 and falls to the range check below.
  const int64_t command = type.isIntegral() && !type.isBool() ? type.asInt64() : -1;
  if (command < kAdd || command > kNetwork) {
    LogRefusal({"type", "no such command"});
    return kSaveFailed;
  }
  SdkParamTransport sdk(connection());
  ParamTransport& transport = Transport(sdk);
  ParamCacheSet::Lease cache = Caches().Acquire(Message());
  // Runs before the check of the cached list, because a network change can name its camera by a
  // search record and writes no channel block.
  if (command == kNetwork) return ChangeNetwork(root["data"], *cache, transport);
  // The other commands write over blocks already read; without them there is nothing to supply the
  // bytes the data does not name.
  if (!cache->valid) {
    LogRefusal({"(page)", "no query of this device since its login"});
    return kSaveFailed;
  }
  // The commands work on a copy; the cache takes it when the device did.
  ParamCache copy = *cache;
  int result = kSaveFailed;
  switch (command) {
    case kAdd:
      result = Add(root["data"], copy, transport);
      break;
    case kModify:
      result = Modify(root["data"], copy, transport);
      break;
    // The range check and the network branch above leave only kDelete for this case.
    default:
      result = Delete(root["data"], copy, transport);
      break;
  }
  // If the third of three entries is refused, the first two were changed in the copy alone, and
  // the cache still matches what was read.
  if (result == kSaveDone) *cache = std::move(copy);
  return result;
}

// Translates the transport's result for the three channel commands and the network change: 2 is a
// missing right, 1 is success, and anything else is logged with its message number and fails.
int IPCSet::Send(const std::vector<std::vector<uint8_t>>& items, uint32_t message, ParamTransport& transport) const {
  const int result = transport.Save(message, nullptr, items);
  if (result == kSdkNoRight) return kSaveNoRight;
  if (result != kSdkDone) {
    QvLogWrite(QV_LOG_WARNING, "param page %d (%s): the device did not take message %u", schema().key,
               schema().className, message);
    return kSaveFailed;
  }
  return kSaveDone;
}

int IPCSet::Add(const Json::Value& data, ParamCache& cache, ParamTransport& transport) {
  // An empty list is refused too, so a message without items is never sent from here.
  if (!data.isArray() || data.empty() || data.size() > cache.items.size()) {
    LogRefusal({"data", "no entries, or more than the channels"});
    return kSaveFailed;
  }
  const std::vector<ParamField>& fields = IpcAddFields();
  ParamCodecContext context;
  std::vector<std::vector<uint8_t>> out;
  // Entries are collected in out and sent together after the loop, so one bad entry means that
  // nothing goes to the device.
  for (Json::ArrayIndex j = 0; j < data.size(); ++j) {
    const std::string where = "[" + std::to_string(j) + "].";
    const Json::Value& given = data[j];
    if (!given.isObject()) {
      LogRefusal({where + "(entry)", "not an object"});
      return kSaveFailed;
    }
    // A channel outside the list would be written past it.
    const int64_t channel = CachedChannel(given["boundchannel"], cache.items.size());
    if (channel < 0) {
      LogRefusal({where + "boundchannel", "not a channel of the list"});
      return kSaveFailed;
    }
    // A new camera has no stored password the mask could stand for.
    if (IsMask(given["password"])) {
      LogRefusal({where + "password", "the mask stands for no password of a new camera"});
      return kSaveFailed;
    }
    // The entry is copied because defaults are filled in and keys removed below, while the
    // caller's data is const.
    Json::Value entry = given;
    // Only an absent or null key gets 1; an explicit 0 is kept, and the channel is then written as
    // disabled.
    if (entry["Enable"].isNull()) entry["Enable"] = 1;
    // The mask bytes only with the search's "Netmask_0"; a missing one is 0.
    for (int k = 0; k < 4; ++k) {
      // With "Netmask_0" and only "mask_0" given, "mask_1" to "mask_3" become 0; without
      // "Netmask_0" even given mask keys are dropped and bytes 284 to 287 keep what the block
      // held.
      const std::string key = "mask_" + std::to_string(k);
      if (given["Netmask_0"].isNull())
        entry.removeMember(key);
      else if (entry[key].isNull())
        entry[key] = 0;
    }
    // The device type only whole: both of its halves.
    if (given["DevTypeULLlo"].isNull() || given["DevTypeULLhi"].isNull()) {
      // The halves lie side by side at 96 and 100; writing one alone would join it to the other
      // half of whatever camera the block described before.
      entry.removeMember("DevTypeULLlo");
      entry.removeMember("DevTypeULLhi");
    }
    std::vector<uint8_t>& item = cache.items[size_t(channel)];
    ParamFault fault;
    if (!JsonToBlock(entry, fields.data(), uint32_t(fields.size()), context, item.data(), item.size(), fault)) {
      // The entry's position is put before the key, so a fault on "port" in the third entry is
      // logged as "[2].port".
      fault.key = where + fault.key;
      LogRefusal(fault);
      return kSaveFailed;
    }
    Stamp(item, uint32_t(channel));
    out.push_back(item);
  }
  return Send(out, Message(), transport);
}

int IPCSet::Modify(const Json::Value& data, ParamCache& cache, ParamTransport& transport) {
  if (!data.isObject()) {
    LogRefusal({"data", "not an object"});
    return kSaveFailed;
  }
  const int64_t channel = CachedChannel(data["boundchannel"], cache.items.size());
  if (channel < 0) {
    LogRefusal({"boundchannel", "not a channel of the list"});
    return kSaveFailed;
  }
  // This table holds "password" as a secret field, so the mask needs no check here as it does in
  // Add, whose table holds it as plain text.
  const std::vector<ParamField>& fields = IpcModifyFields();
  std::vector<uint8_t>& item = cache.items[size_t(channel)];
  ParamCodecContext context;
  ParamFault fault;
  if (!JsonToBlock(data, fields.data(), uint32_t(fields.size()), context, item.data(), item.size(), fault)) {
    LogRefusal(fault);
    return kSaveFailed;
  }
  Stamp(item, uint32_t(channel));
  return Send({item}, Message(), transport);
}

int IPCSet::Delete(const Json::Value& data, ParamCache& cache, ParamTransport& transport) {
  if (!data.isArray() || data.empty()) {
    LogRefusal({"data", "no entries"});
    return kSaveFailed;
  }
  std::vector<std::vector<uint8_t>> out;
  // At most as many entries as channels; every one must name a channel.
  for (Json::ArrayIndex j = 0; j < data.size() && j < cache.items.size(); ++j) {
    const int64_t channel =
        data[j].isObject() ? CachedChannel(data[j]["deleteindex"], cache.items.size()) : int64_t(-1);
    if (channel < 0) {
      LogRefusal({"[" + std::to_string(j) + "].deleteindex", "not a channel of the list"});
      return kSaveFailed;
    }
    std::vector<uint8_t>& item = cache.items[size_t(channel)];
    // Address, account and password stay in the block. GetAll tests this same byte, so after the
    // next list answer the freed camera can appear in a search again.
    item[kChannelEnableAt] = 0;
    out.push_back(item);
  }
  return Send(out, Message(), transport);
}

bool IPCSet::StoredPassword(const Json::Value& data, const ParamCache& cache, std::string& out) const {
  // The channel named by "ChannelMask" is tried first; without a valid cache or a channel inside
  // the list, the search records decide.
  const int64_t channel = cache.valid ? CachedChannel(data["ChannelMask"], cache.items.size()) : int64_t(-1);
  if (channel >= 0) {
    out = TextAt(cache.items[size_t(channel)], kChannelPasswordAt, kChannelPasswordBytes);
    return true;
  }
  // A camera of the last search, by its current address (and media port
  // where given: one address may hold several cameras).
  const Json::Value& old = data["oldIPAddr"];
  if (!old.isArray() || old.size() < 4) return false;
  const Json::Value& port = data["mediaPort"];
  for (const std::vector<uint8_t>& found : m_found) {
    // Without an integer "mediaPort" the address alone decides, and the first record that matches
    // wins.
    bool same = !port.isIntegral() || port.asInt64() == int64_t(WireU32(found.data() + kFoundPortAt));
    for (Json::ArrayIndex k = 0; k < 4 && same; ++k)
      same = old[k].isIntegral() && old[k].asInt64() == found[kFoundAddressAt + k];
    if (same) {
      out = TextAt(found, kFoundPasswordAt, kFoundPasswordBytes);
      return true;
    }
  }
  return false;
}

int IPCSet::ChangeNetwork(const Json::Value& data, const ParamCache& cache, ParamTransport& transport) {
  const ParamPagePart* part = FindParamPart(schema(), kNetworkMessage);
  if (part == nullptr || !data.isObject()) {
    LogRefusal({"data", "not an object"});
    return kSaveFailed;
  }
  Json::Value given = data;
  const Json::Value& password = data["Password"];
  // With the key absent and nothing stored, the save goes on and the password stays zero. With the
  // mask it is refused, since the mask itself would otherwise be sent as the new password.
  if (password.isNull() || IsMask(password)) {
    std::string stored;
    if (StoredPassword(data, cache, stored)) {
      given["Password"] = stored;
    } else if (IsMask(password)) {
      LogRefusal({"Password", "the mask stands for no stored password of this camera"});
      return kSaveFailed;
    }
  }
  // Built from zero: every key the data leaves out is 0 or the empty text.
  std::vector<uint8_t> record(part->itemSize, 0);
  ParamCodecContext context;
  context.clearSecrets = true;
  ParamFault fault;
  if (!JsonToBlock(given, part->itemFields, part->itemFieldCount, context, record.data(), record.size(), fault)) {
    LogRefusal(fault);
    return kSaveFailed;
  }
  // Only the size is set, without Stamp, because this record is not a channel's block and takes no
  // channel code.
  WirePutU32(record.data(), uint32_t(record.size()));
  return Send({record}, kNetworkMessage, transport);
}

}  // namespace qvwrapper
