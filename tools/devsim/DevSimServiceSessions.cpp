// Session sockets of the device services: the device log query (328), the
// parameter file export (415) and import (414, two messages), the alarm
// parameter channel (282), and the one-shot push connections (335 push
// parameters, 416 save password) that send their payload without a login.
#include <ctime>

#include "devsim/DevSimCore.h"
#include "devsim/DevSimLink.h"
#include "devsim/DevSimServices.h"
#include "sdk/base/ByteOrder.h"

namespace devsim {
namespace {

constexpr size_t kLogQueryBytes = 32;
constexpr size_t kParamFileRequestBytes = 8;
constexpr size_t kAlarmParamOpenBytes = 264;
constexpr size_t kImportHeadBytes = 40;

// Device log records (32 bytes): {u32 32}{DateTime, UTC}{u32 main type}
// {u32 sub type}{u32 MsgType}{u32 MsgSubType}{u32 link}.
constexpr uint32_t kLogRecordBytes = 32;
constexpr uint32_t kLogMainOperation = 1;
constexpr uint32_t kLogSubLogin = 1;
constexpr uint32_t kLogSubParamSave = 2;
constexpr uint32_t kLogSubParamImport = 3;

// A time of the log condition (reserved, second, minute, hour, day, month,
// u16 year) as one comparable number.
uint64_t ConditionTimeKey(const uint8_t* t) {
  return (uint64_t(LeU16(t + 6)) << 40) | (uint64_t(t[5]) << 32) | (uint64_t(t[4]) << 24) | (uint64_t(t[3]) << 16) |
         (uint64_t(t[2]) << 8) | t[1];
}

uint64_t TmKey(const std::tm& tm) {
  return (uint64_t(tm.tm_year + 1900) << 40) | (uint64_t(tm.tm_mon + 1) << 32) | (uint64_t(tm.tm_mday) << 24) |
         (uint64_t(tm.tm_hour) << 16) | (uint64_t(tm.tm_min) << 8) | uint64_t(tm.tm_sec);
}

// What the device logged: logins, parameter saves and imports, taken from
// the messages it received.
std::vector<uint8_t> DeviceLogRecords(DevSimCore& core, const uint8_t* condition) {
  const uint64_t begin = ConditionTimeKey(condition);
  const uint64_t end = ConditionTimeKey(condition + 8);
  const uint32_t mainType = LeU32(condition + 16);
  const uint16_t subType = LeU16(condition + 20);
  std::vector<uint8_t> out;
  for (const LogEntry& e : core.Log().Snapshot()) {
    uint32_t sub = 0;
    if (IsUserLoginMsgType(e.head.MsgType))
      sub = kLogSubLogin;
    else if (e.head.MsgType == kMsgTypeParamSave)
      sub = kLogSubParamSave;
    else if (e.head.MsgType == kMsgTypeParamImport && e.body.size() > kParamFileRequestBytes)
      sub = kLogSubParamImport;
    if (sub == 0 || (mainType != 0 && mainType != kLogMainOperation) || (subType != 0 && subType != sub)) continue;
    const std::time_t seconds = static_cast<std::time_t>((core.Services().StartWallMs() + e.timeMs) / 1000);
    std::tm tm{};
    gmtime_r(&seconds, &tm);
    const uint64_t key = TmKey(tm);
    if (key < begin || key > end) continue;
    uint8_t r[kLogRecordBytes] = {};
    PutLeU32(r, kLogRecordBytes);
    PutLeU16(r + 4, static_cast<uint16_t>(tm.tm_year + 1900));
    r[6] = static_cast<uint8_t>(tm.tm_mon + 1);
    r[7] = static_cast<uint8_t>(tm.tm_mday);
    r[8] = static_cast<uint8_t>(tm.tm_hour);
    r[9] = static_cast<uint8_t>(tm.tm_min);
    r[10] = static_cast<uint8_t>(tm.tm_sec);
    PutLeU32(r + 12, kLogMainOperation);
    PutLeU32(r + 16, sub);
    PutLeU32(r + 20, e.head.MsgType);
    PutLeU32(r + 24, e.head.MsgSubType);
    PutLeU32(r + 28, e.link);
    out.insert(out.end(), r, r + kLogRecordBytes);
  }
  return out;
}

// The login named by the session value at `offset` of the open body, or
// null after refusing the socket with 408.
std::shared_ptr<Link> LoginOrRefuse(Link& link, const MsgBuf& msg, size_t minBytes, size_t offset) {
  if (msg.PayloadSize() < minBytes) {
    Refuse(link, msg.head, kAckUnsupported);
    return nullptr;
  }
  std::shared_ptr<Link> login = OwningLogin(link, LeU32(msg.Payload() + offset));
  if (!login) Refuse(link, msg.head, kAckBadSession);
  return login;
}

bool MayChangeParams(const Link& login) { return login.User() != nullptr && login.User()->params; }

void ServeImport(Link& link, MsgBuf& msg, const Link& login) {
  if (!MayChangeParams(login)) {
    Refuse(link, msg.head, kAckNoRight);
    return;
  }
  const MsgHeadWrap first = msg.head;
  bool sealed = false;
  if (!link.Reply(first, 0) || !link.Receive(msg, sealed)) return;
  const MsgHeadWrap& h = msg.head;
  if (h.MsgType != first.MsgType || h.Seq != first.Seq) {
    link.CloseGracefully();
    return;
  }
  const uint8_t* file = msg.Payload();
  const size_t size = msg.PayloadSize();
  std::map<uint16_t, ParamBlock> blocks;
  const bool valid = size >= kImportHeadBytes && ParseParamFile(file, size, blocks);
  DevSimServices& services = link.Core().Services();
  if (valid) {
    services.Params().ReplaceAll(std::move(blocks));
    services.SetImportedFile(std::vector<uint8_t>(file, file + size));
  }
  link.Reply(h, valid ? 0 : kAckUnsupported);
  link.CloseGracefully();
}

}  // namespace

bool ServeServiceSession(Link& link, MsgBuf& msg) {
  DevSimServices& services = link.Core().Services();
  const MsgHeadWrap& h = msg.head;
  switch (h.MsgType) {
    case kMsgTypePushParam:
    case kMsgTypeSavePassword:
      services.AddPush(PushRecord{h.MsgType, std::vector<uint8_t>(msg.Payload(), msg.Payload() + msg.PayloadSize())});
      link.Reply(h, 0);
      link.CloseGracefully();
      return true;
    case kMsgTypeQueryLog: {
      if (!LoginOrRefuse(link, msg, kLogQueryBytes, 0)) return true;
      link.Reply(h, 0, DeviceLogRecords(link.Core(), msg.Payload() + 8));
      link.CloseGracefully();
      return true;
    }
    case kMsgTypeParamExport: {
      const std::shared_ptr<Link> login = LoginOrRefuse(link, msg, kParamFileRequestBytes, 0);
      if (!login) return true;
      if (!MayChangeParams(*login)) {
        Refuse(link, h, kAckNoRight);
        return true;
      }
      link.Reply(h, 0, BuildParamFile(services.Params().AllCurrent()));
      link.CloseGracefully();
      return true;
    }
    case kMsgTypeParamImport: {
      const std::shared_ptr<Link> login = LoginOrRefuse(link, msg, kParamFileRequestBytes, 0);
      if (login) ServeImport(link, msg, *login);
      return true;
    }
    case kMsgTypeAlarmParamOpen: {
      const std::shared_ptr<Link> login = LoginOrRefuse(link, msg, kAlarmParamOpenBytes, 4);
      if (!login) return true;
      if (LeU32(msg.Payload()) != kAlarmParamOpenBytes) {
        Refuse(link, h, kAckUnsupported);
        return true;
      }
      services.Alarms().RunParamSession(link, msg, login);
      return true;
    }
    default:
      return false;
  }
}

}  // namespace devsim
