/*
 * Requests stored pictures and passes them and status codes to the caller's callbacks, all on one
 * task. Run makes a limited number of attempts; each waits for the login, puts the current session
 * value into the request and opens a socket. ReceivePictures then joins packs into frames until
 * the device ends the stream or the connection breaks, and its result tells Run whether to finish
 * or try again. No callback is started once the task has been found not running.
 */
#include "sdk/net/msg/MsgTypes.h"
#include "sdk//net/picture/DevicePicture.h"

#include <cstring>

#include "sdk/base/ByteOrder.h"
#include "sdk/base/QVFrameHead.h"
#include "sdk/net/msg/FrameAssembler.h"
#include "sdk/net/msg/NetLog.h"
#include "sdk/net/QVNetStatus.h"

namespace qvnet {

namespace {

constexpr uint8_t kPackTypeNoData = 2;
constexpr uint8_t kPictureEncodeKind5 = 5;
constexpr uint32_t kPictureKindOther = 1;

// The device's refusals of the request and the codes callers get for them.
struct Refusal {
  uint16_t ackFlag;
  uint32_t code;
};
// Several AckFlags may share a code: 50 and 407 both mean a lack of playback rights to the caller.
// A flag that is not listed is not reported, but the next attempt still follows.
constexpr Refusal kRefusals[] = {
    {322, QVNetMsgRecordPlayDevicePlayback}, {325, QVNetMsgRecordPlayHDDFormat}, {68, QVNetMsgNoBandWidth},
    {50, QVNetMsgNoPlaybackAuth},            {407, QVNetMsgNoPlaybackAuth},     {360, QVNetMsgIsModifyHdd},
    {409, QVMetMsgPreviewActivateFaile},
};

}  // namespace

bool PictureFrameOf(const uint8_t* frame, uint32_t frameBytes, QVNetPictureFrame& picture) {
  if (frame == nullptr || frameBytes < kQVFrameHeadSize) return false;
  QVFrameHead head;
  // Copied out because the frame bytes need not be aligned for the struct.
  std::memcpy(&head, frame, sizeof head);
  // The sum is made in 64 bits: a FrameSize of 0xFFFFFFF0 plus the 40-byte header would wrap to 24
  // in 32 bits and pass. Extra bytes after the payload are accepted.
  if (uint64_t(head.FrameSize) + kQVFrameHeadSize > frameBytes) return false;
  picture = QVNetPictureFrame{};
  // Points into the caller's frame without a copy, so the picture is valid only as long as that
  // buffer.
  picture.data = frame + kQVFrameHeadSize;
  picture.length = head.FrameSize;
  picture.kind = head.EncodeType == kPictureEncodeKind5 ? kPictureEncodeKind5 : kPictureKindOther;
  picture.time = head.Time;
  return true;
}

std::unique_ptr<GetDevicePicture> GetDevicePicture::Create(DevConnection& connection,
                                                           const QVNetGetPictureParam& param) {
  if (param.request == nullptr) return nullptr;
  return std::unique_ptr<GetDevicePicture>(new GetDevicePicture(connection, param));
}

GetDevicePicture::GetDevicePicture(DevConnection& connection, const QVNetGetPictureParam& param)
    : m_pictureCallback(param.pictureCallback),
      m_statusCallback(param.statusCallback),
      m_user(param.user),
      m_task(connection) {
  const auto* request = static_cast<const uint8_t*>(param.request);
  // The request begins with its own length in bytes, and the caller's memory must hold that many,
  // up to the 64 that are kept. A length of 100 is cut to 64.
  const uint32_t length = LeU32(request);
  // A longer request is cut to what is kept, and only that is sent.
  m_requestBytes = length < kPictureRequestBytes ? length : kPictureRequestBytes;
  std::memcpy(m_request, request, m_requestBytes);
}

GetDevicePicture::~GetDevicePicture() { Stop(); }

bool GetDevicePicture::Start() {
  // Whichever way Run returns, the closed status comes after it, so it follows every other report.
  // Report drops it if the task has been stopped by then.
  return m_task.Start([this] {
    Run();
    Report(QVNetMsgRecordPlayClosed);
  });
}

void GetDevicePicture::Stop() { m_task.Stop(); }

void GetDevicePicture::Run() {
  const SessionSocketOptions options = RetryingSession::Options();
  auto reply = std::make_unique<MsgBuf>();
  for (int attemptsLeft = RetryingSession::kAttempts; attemptsLeft > 0 && m_task.Running();) {
    // Counted down first, so an attempt left through `continue` is used up too. With three
    // attempts the body sees 2, 1 and 0.
    --attemptsLeft;
    // After a broken stream `continue` skips the close at the end of the loop, so the old socket
    // is closed here.
    m_task.CloseSocket();
    // The request carries the login's session value: built once logged in.
    if (!m_task.WaitForLogin()) return;
    // The value is renewed for each attempt, since a new login may have changed it. It ends at
    // byte 36, inside the 64-byte array whatever the request's length.
    PutLeU32(m_request + kPictureRequestSessionOffset, m_task.Connection().SessionValue());
    const MsgHeadWrap head = m_task.Connection().NewRequestHead(kMsgTypePicture, 0, m_requestBytes);
    reply->Clear();
    const SessionOpenResult opened = m_task.Open(options, head, m_request, *reply);
    if (opened == SessionOpenResult::Stopped) return;
    if (opened == SessionOpenResult::Opened) {
      if (ReceivePictures() == AttemptEnd::Finished) return;
      // A stream that broke off is retried without the pause that follows a failed opening.
      continue;
    }
    // Leaves before the refusal is looked up, so a refusal of the last attempt yields only the
    // closed status.
    if (!m_task.Running() || attemptsLeft == 0) return;
    if (opened == SessionOpenResult::Refused) {
      for (const Refusal& r : kRefusals)
        if (r.ackFlag == reply->head.AckFlag) Report(r.code);
    }
    m_task.CloseSocket();
    if (m_task.Sleep(RetryingSession::kRetryPauseMs)) return;
  }
}

GetDevicePicture::AttemptEnd GetDevicePicture::ReceivePictures() {
  DevConnection& connection = m_task.Connection();
  QVSyncSocketWrapper& socket = m_task.Socket();
  // A new assembler for each attempt keeps half a frame from a broken stream out of the next one.
  FrameAssembler assembler;
  auto pack = std::make_unique<PackBuf>();
  AttemptEnd end = AttemptEnd::Again;
  while (m_task.Running() && connection.IsLoggedIn()) {
    // A failed receive leaves `end` at Again, so Run tries again if attempts remain.
    if (socket.RecvPack(*pack) != 1 || !m_task.Running()) break;
    if (pack->head.PackType == kPackTypePicturesEnd) {
      QVNetWriteTopicLog(gEnableRecordPlayStatus, "======recv file end\n");
      Report(QVNetMsgRecordPlayIFrameEnd);
      end = AttemptEnd::Finished;
      break;
    }
    if (pack->head.PackType == kPackTypeNoData) {
      QVNetWriteTopicLog(gEnableRecordPlayStatus, "======recv file no data\n");
      Report(QVNetMsgRecordPlayNoData);
      end = AttemptEnd::Finished;
      break;
    }
    if (!assembler.AddPack(*pack, FrameAssembler::Check::On)) continue;
    QVNetPictureFrame picture;
    // A frame too short for its payload is skipped and the stream goes on.
    if (!PictureFrameOf(assembler.Frame(), assembler.FrameBytes(), picture)) continue;
    const QVFrameHead* head = reinterpret_cast<const QVFrameHead*>(assembler.Frame());
    QVNetWriteTopicLog(gEnableRecordPlayStatus, "======recv frame:no:%u, type:%c, encode type:%d\n", head->FrameNo, head->FrameType,
        static_cast<int>(head->EncodeType));
    // The picture's data lies in the assembler's frame, so the callback must copy what it needs
    // before it returns.
    if (m_pictureCallback != nullptr && m_task.Running())
      m_pictureCallback(&picture, m_user, 0, static_cast<int>(picture.kind));
  }
  assembler.Release();
  return end;
}

void GetDevicePicture::Report(uint32_t code) {
  QVNetWriteTopicLog(gEnableRecordPlayStatus, "picture=%p %s\n", static_cast<const void*>(this),
                     QVNetStatusName(code, QVNetStatusContext::Playback));
  // The code is logged even when there is no callback or the task is stopping.
  if (m_statusCallback != nullptr && m_task.Running()) m_statusCallback(code, m_user);
}

}  // namespace qvnet
