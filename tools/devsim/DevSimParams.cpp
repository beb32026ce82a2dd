// Requests on a login's main connection served by the device services:
// parameter queries (211 current values, 217 factory defaults) and saves
// (216) of the binary store, JSON texts (429, with the device log and the
// IP camera parameters), PTZ commands (101), and the
// canned answers set by the control interface, and the IP camera search
// (310) with the configuration's found cameras.
#include <string>

#include "devsim/DevSimCameraSearch.h"
#include "devsim/DevSimCore.h"
#include "devsim/DevSimDeviceLog.h"
#include "devsim/DevSimLink.h"
#include "devsim/DevSimServices.h"
#include "devsim/DevSimUserList.h"
#include "sdk/base/ByteOrder.h"

namespace devsim {
namespace {

constexpr uint16_t kPtzReadPosition = 52;
constexpr size_t kPtzPositionBytes = 40;

void ServeQuery(Link& link, const MsgBuf& msg, ParamStore& store) {
  const MsgHeadWrap& h = msg.head;
  const auto block =
      store.Query(h.MsgSubType, h.MsgType != kMsgTypeParamQuery, msg.Payload(), msg.PayloadSize());
  if (!block) {
    link.Reply(h, kAckUnsupported);
    return;
  }
  link.Reply(h, 0, BuildQueryReply(*block));
}

void ServeSave(Link& link, const MsgBuf& msg, ParamStore& store) {
  ParamBlock block;
  if (!ParseSaveBody(msg.Payload(), msg.PayloadSize(), block)) {
    link.Reply(msg.head, kAckUnsupported);
    return;
  }
  link.Reply(msg.head, store.Save(msg.head.MsgSubType, std::move(block)));
}

// The user list (505) is made from the accounts; only an administrator may
// save it.
void ServeUserList(Link& link, const MsgBuf& msg, DevSimServices& services) {
  const DevSimConfig& cfg = link.Core().Config();
  const MsgHeadWrap& h = msg.head;
  if (h.MsgType != kMsgTypeParamSave) {
    link.Reply(h, 0, BuildQueryReply(BuildUserList(cfg, services.Passwords(), h.MsgType == kMsgTypeParamDefaults)));
    return;
  }
  if (!link.User()->admin) {
    link.Reply(h, kAckNoRight);
    return;
  }
  ParamBlock block;
  if (!ParseSaveBody(msg.Payload(), msg.PayloadSize(), block)) {
    link.Reply(h, kAckUnsupported);
    return;
  }
  link.Reply(h, SaveUserList(cfg, block, services.Passwords()));
}

// {"get": NAME} answers the text last saved under NAME; {"set": NAME, ...}
// saves the whole text under NAME and answers {u16 0, u16 0 (accepted)}.
// The device log's JSON query: two replies under the request's Seq, the
// second kept back while a hold is armed.
void ServeDeviceLogQuery(Link& link, const MsgBuf& msg, const std::string& text) {
  DevSimServices& services = link.Core().Services();
  const std::vector<std::string> chunks = DeviceLogChunks(link.Core(), text);
  const bool hold = services.TakeLogHold();
  for (size_t i = 0; i < chunks.size(); ++i) {
    std::vector<uint8_t> body(chunks[i].begin(), chunks[i].end());
    if (hold && i + 1 == chunks.size()) {
      services.HoldLogChunk(link.Core().FindLink(&link), msg.head, std::move(body));
      return;
    }
    if (!link.Reply(msg.head, 0, body)) return;
  }
}

void ServeJson(Link& link, const MsgBuf& msg, ParamStore& store) {
  const std::string text(reinterpret_cast<const char*>(msg.Payload()), msg.PayloadSize());
  if (IsDeviceLogQuery(text)) {
    ServeDeviceLogQuery(link, msg, text);
    return;
  }
  if (IsIpcParamMessage(text)) {
    const std::string answer = link.Core().Services().CameraParams().Answer(text);
    link.Reply(msg.head, 0, std::vector<uint8_t>(answer.begin(), answer.end()));
    return;
  }
  std::string name;
  if (JsonStringMember(text, "set", name)) {
    store.SetJson(name, text);
    link.Reply(msg.head, 0, std::vector<uint8_t>(4, 0));
    return;
  }
  if (JsonStringMember(text, "get", name)) {
    if (const auto stored = store.Json(name)) {
      link.Reply(msg.head, 0, std::vector<uint8_t>(stored->begin(), stored->end()));
      return;
    }
  }
  link.Reply(msg.head, kAckUnsupported);
}

// The channel (u32 at 0 of the body) needs the PTZ right. Command 52 reads
// the position: 40 bytes 0x52, 0x53, ...
void ServePtz(Link& link, const MsgBuf& msg) {
  const DevSimConfig& cfg = link.Core().Config();
  if (msg.PayloadSize() >= 4) {
    const uint32_t channel = LeU32(msg.Payload());
    if (channel >= cfg.channels.size() || !link.User()->ptz.test(channel)) {
      link.Reply(msg.head, kAckNoRight);
      return;
    }
  }
  std::vector<uint8_t> body;
  if (msg.head.MsgSubType == kPtzReadPosition)
    for (size_t i = 0; i < kPtzPositionBytes; ++i) body.push_back(static_cast<uint8_t>(0x52 + i));
  link.Reply(msg.head, 0, body);
}

}  // namespace

bool ServeDeviceService(Link& link, MsgBuf& msg) {
  DevSimServices& services = link.Core().Services();
  const MsgHeadWrap& h = msg.head;
  CannedAnswer answer;
  if (services.FindAnswer(h.MsgType, h.MsgSubType, answer)) {
    link.Reply(h, answer.ack, answer.body);
    return true;
  }
  const bool params = link.User() != nullptr && link.User()->params;
  switch (h.MsgType) {
    case kMsgTypeParamQuery:
    case kMsgTypeParamDefaults:
    case kMsgTypeParamSave:
    case kMsgTypeJson:
      if (!params) {
        link.Reply(h, kAckNoRight);
      } else if (h.MsgType != kMsgTypeJson && h.MsgSubType == kUserListType) {
        ServeUserList(link, msg, services);
      } else if (h.MsgType == kMsgTypeParamSave) {
        ServeSave(link, msg, services.Params());
      } else if (h.MsgType == kMsgTypeJson) {
        ServeJson(link, msg, services.Params());
      } else {
        ServeQuery(link, msg, services.Params());
      }
      return true;
    case kMsgTypePtz:
      ServePtz(link, msg);
      return true;
    case kMsgTypeCameraSearch:
      if (!params)
        link.Reply(h, kAckNoRight);
      else
        link.Reply(h, 0, BuildCameraSearchReply(link.Core().Config().services.foundCameras));
      return true;
    default:
      return false;
  }
}

}  // namespace devsim
