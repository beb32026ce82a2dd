// Session sockets of the device services: the device log query (328), the
// parameter file export (415) and import (414, two messages), the alarm
// parameter channel (282), and the one-shot push connections (335 push
// parameters, 416 save password) that send their payload without a login.
#include <ctime>

#include "devsim/DevSimCore.h"
#include "devsim/DevSimDeviceLog.h"
#include "devsim/DevSimLink.h"
#include "devsim/DevSimServices.h"
#include "sdk/base/ByteOrder.h"

namespace devsim {
namespace {

// These sizes are lower bounds for the payload, so a longer body passes LoginOrRefuse.
constexpr size_t kLogQueryBytes = 32;
constexpr size_t kParamFileRequestBytes = 8;
constexpr size_t kAlarmParamOpenBytes = 264;
constexpr size_t kImportHeadBytes = 40;

// The login named by the session value at `offset` of the open body, or
// null after refusing the socket with 408.
std::shared_ptr<Link> LoginOrRefuse(Link& link, const MsgBuf& msg, size_t minBytes, size_t offset) {
  // The size test guards the read below, so minBytes must be at least offset + 4. On null the
  // refusal has already been sent and the caller just returns.
  if (msg.PayloadSize() < minBytes) {
    Refuse(link, msg.head, kAckUnsupported);
    return nullptr;
  }
  std::shared_ptr<Link> login = OwningLogin(link, LeU32(msg.Payload() + offset));
  if (!login) Refuse(link, msg.head, kAckBadSession);
  return login;
}

// A login without a user has no rights; the null test must come first.
bool MayChangeParams(const Link& login) { return login.User() != nullptr && login.User()->params; }

void ServeImport(Link& link, MsgBuf& msg, const Link& login) {
  if (!MayChangeParams(login)) {
    Refuse(link, msg.head, kAckNoRight);
    return;
  }
  // A copy is needed because Receive fills the same msg; h below then refers to the head of the
  // second message.
  const MsgHeadWrap first = msg.head;
  bool sealed = false;
  if (!link.Reply(first, 0) || !link.Receive(msg, sealed)) return;
  const MsgHeadWrap& h = msg.head;
  // The file message must repeat the type and sequence number of the request. Otherwise the socket
  // closes without a reply and the parameters stay as they were.
  if (h.MsgType != first.MsgType || h.Seq != first.Seq) {
    link.CloseGracefully();
    return;
  }
  const uint8_t* file = msg.Payload();
  const size_t size = msg.PayloadSize();
  std::map<uint16_t, ParamBlock> blocks;
  // The size test short-circuits, so ParseParamFile sees at least 40 bytes. The blocks gather in a
  // local map and replace the parameters only when the whole file is valid.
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

// True means that the message was handled here, even if by a refusal; false leaves the link
// untouched for the caller.
bool ServeServiceSession(Link& link, MsgBuf& msg) {
  DevSimServices& services = link.Core().Services();
  const MsgHeadWrap& h = msg.head;
  switch (h.MsgType) {
    case kMsgTypePushParam:
    case kMsgTypeSavePassword:
      // The push is recorded before the reply goes out, so a client that has its answer can count
      // on the record.
      services.AddPush(PushRecord{h.MsgType, std::vector<uint8_t>(msg.Payload(), msg.Payload() + msg.PayloadSize())});
      link.Reply(h, 0);
      link.CloseGracefully();
      return true;
    case kMsgTypeQueryLog: {
      // Any valid login may query the log; no parameter right is asked for. The session value is
      // the first word and the query proper starts at byte 8.
      if (!LoginOrRefuse(link, msg, kLogQueryBytes, 0)) return true;
      link.Reply(h, 0, DeviceLogReply(link.Core(), msg.Payload() + 8));
      link.CloseGracefully();
      return true;
    }
    case kMsgTypeParamExport: {
      const std::shared_ptr<Link> login = LoginOrRefuse(link, msg, kParamFileRequestBytes, 0);
      if (!login) return true;
      // Reading the parameters out takes the same right as replacing them.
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
      // The session value is at offset 4 here because the first word holds the body's own size,
      // which must be exactly 264.
      const std::shared_ptr<Link> login = LoginOrRefuse(link, msg, kAlarmParamOpenBytes, 4);
      if (!login) return true;
      if (LeU32(msg.Payload()) != kAlarmParamOpenBytes) {
        Refuse(link, h, kAckUnsupported);
        return true;
      }
      // The session gets the shared login, and this branch does not close the link itself.
      services.Alarms().RunParamSession(link, msg, login);
      return true;
    }
    default:
      return false;
  }
}

}  // namespace devsim
