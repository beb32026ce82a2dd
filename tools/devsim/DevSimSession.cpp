// Session sockets: the client opens one per stream or job, beside its main
// connection, and names the login it belongs to by the session value in the
// open message. Here the session value and the handshake are checked and the
// socket is handed to its kind of session.
#include "devsim/DevSimCore.h"
#include "devsim/DevSimLink.h"
#include "devsim/DevSimLiveStream.h"
#include "devsim/DevSimPictureJobs.h"
#include "devsim/DevSimRecordService.h"
#include "devsim/DevSimRecordStream.h"
#include "devsim/DevSimUpgrade.h"
#include "sdk/base/ByteOrder.h"

namespace devsim {
namespace {

constexpr size_t kOpenLiveBytes = 12;

void OpenLiveStream(Link& link, const MsgBuf& msg) {
  DevSimCore& core = link.Core();
  link.SetKind(LinkKind::Stream);
  if (msg.PayloadSize() < kOpenLiveBytes) {
    Refuse(link, msg.head, kAckUnsupported);
    return;
  }
  const uint8_t* p = msg.Payload();
  const uint32_t channel = LeU32(p);
  const uint8_t streamType = p[4];
  const uint32_t session = LeU32(p + 8);
  const std::shared_ptr<Link> main = OwningLogin(link, session);
  if (!main) {
    Refuse(link, msg.head, kAckBadSession);
    return;
  }
  if (streamType == kStreamTypeAlarmInfo) {
    core.Services().Alarms().RunInfoStream(link, msg.head, main);
    return;
  }
  if (channel >= core.Config().channels.size() || streamType > kMaxStreamType) {
    Refuse(link, msg.head, kAckUnsupported);
    return;
  }
  if (!main->User()->preview.test(channel)) {
    Refuse(link, msg.head, kAckNoRight);
    return;
  }
  if (!core.AddStream()) {
    Refuse(link, msg.head, kAckTooManyStreams);
    return;
  }
  RunLiveStream(link, msg.head, session, channel, streamType);
  core.RemoveStream();
}

// Talk open: 141 (old mode) carries only the session value; 142 (half
// duplex), 143 (full duplex) and 145 (analogue audio) carry u32 16, the
// session value, the channel and a reserved u32.
void OpenTalk(Link& link, const MsgBuf& msg) {
  DevSimCore& core = link.Core();
  const uint16_t type = msg.head.MsgType;
  const bool old = type == kMsgTypeDualtalkOld;
  const uint8_t* p = msg.Payload();
  if (msg.PayloadSize() < (old ? 4u : 16u) || (!old && LeU32(p) != 16)) {
    Refuse(link, msg.head, kAckUnsupported);
    return;
  }
  const uint32_t session = old ? LeU32(p) : LeU32(p + 4);
  const uint32_t channel = old ? 0 : LeU32(p + 8);
  if (!OwningLogin(link, session)) {
    Refuse(link, msg.head, kAckBadSession);
    return;
  }
  if (channel >= core.Config().channels.size()) {
    Refuse(link, msg.head, kAckUnsupported);
    return;
  }
  const uint64_t talk = core.Talk().TryBegin(core.Config().talkBusy, type, channel, link.Socket().Fd());
  if (talk == 0) {
    Refuse(link, msg.head, kAckDualtalkBusy);
    return;
  }
  if (link.Reply(msg.head, 0)) RunTalk(link, type, session, talk);
  core.Talk().End(talk);
}

}  // namespace

// The logged-in connection a session socket belongs to, or null when the
// session value is unknown, the login has ended, or the socket skipped the
// handshake that the login's connection went through.
std::shared_ptr<Link> OwningLogin(Link& link, uint32_t session) {
  std::shared_ptr<Link> main = link.Core().FindSession(session);
  if (!main || !main->Alive()) return nullptr;
  if (main->HasEnvelope() && (!link.HasEnvelope() || link.User() != main->User())) return nullptr;
  return main;
}

void RunSessionSocket(Link& link, MsgBuf& msg, bool enveloped) {
  DevSimCore& core = link.Core();
  link.SetKind(LinkKind::Session);
  link.SetReplyCoding(enveloped ? 0 : msg.head.Coding());
  if (link.HasEnvelope() && !enveloped) {
    link.CloseGracefully();
    return;
  }
  uint16_t code = 0;
  if (core.Faults().TakeIgnore(msg.head.MsgType, msg.head.MsgSubType)) {
    // Unanswered: the socket stays open until the client gives up.
    bool sealed = false;
    while (!core.Stopping() && link.Receive(msg, sealed)) {
    }
    return;
  }
  if (core.Faults().TakeRefusal(msg.head.MsgType, msg.head.MsgSubType, code)) {
    Refuse(link, msg.head, code);
    return;
  }
  uint64_t ticket = 0;
  if (core.Faults().TakeHold(msg.head.MsgType, msg.head.MsgSubType, ticket))
    core.Faults().WaitForRelease(ticket, [&] { return core.Stopping() || link.Closing(); });
  switch (msg.head.MsgType) {
    case kMsgTypeOpenLive:
      OpenLiveStream(link, msg);
      break;
    case kMsgTypeDualtalkOld:
    case kMsgTypeDualtalkHalfDuplex:
    case kMsgTypeDualtalkFullDuplex:
    case kMsgTypeDualtalkAnalog:
      OpenTalk(link, msg);
      break;
    case kMsgTypeRecordPlayOpen:
    case kMsgTypeIFrameOpen:
      RunRecordPlayback(link, msg);
      break;
    case kMsgTypeDownloadRecord:
    case kMsgTypeDownloadPicture:
      RunRecordDownload(link, msg);
      break;
    case kMsgTypeUpgradeFirmware:
    case kMsgTypeUpgradeFirmware98c:
    case kMsgTypeUpgradeCameras:
    case kMsgTypeUpgradeRawStream:
      RunUpgrade(link, msg);
      break;
    case kMsgTypeCapture:
    case kMsgTypeTiming:
    case kMsgTypePlaybackThumbnails:
    case kMsgTypeChannelThumbnails:
    case kMsgTypePicture:
      RunPictureJob(link, msg);
      break;
    default:
      if (!ServeServiceSession(link, msg)) Refuse(link, msg.head, kAckUnsupported);
      break;
  }
}

}  // namespace devsim
