/*
 * Asks the device for the items from m_index on and passes each answer to the hooks of the derived
 * session. RecvFun runs the attempts and ReceiveAnswers reads the packs of one attempt. m_index
 * moves on only when an item is fully answered, so the next attempt begins at the first item still
 * open. OnFinished is the last hook called, whichever way the loop ends.
 */
#include "sdk/net/picture/ThumbnailSession.h"

#include <cstring>
#include <memory>

#include "sdk/base/QvClock.h"
#include "sdk/net/msg/FrameAssembler.h"
#include "sdk/net/msg/MsgTypes.h"
#include "sdk/net/QVNet.h"
#include "sdk/net/msg/NetLog.h"
#include "sdk/net/picture/PictureFiles.h"

namespace qvnet {

namespace {

constexpr uint8_t kPackTypeAnswer = 5;

}  // namespace

ThumbnailSession::ThumbnailSession(DevConnection& connection, const ThumbnailKind& kind, std::vector<uint8_t> slots,
                                   std::string folder)
    : m_task(connection),
      m_kind(kind),
      m_slots(std::move(slots)),
      m_count(m_slots.size() / kind.slotBytes),
      m_folder(std::move(folder)) {}

void ThumbnailSession::RecvFun() {
  DevConnection& connection = m_task.Connection();
  auto reply = std::make_unique<MsgBuf>();
  const SessionSocketOptions options = RetryingSession::Options();
  for (int attemptsLeft = RetryingSession::kAttempts; m_task.Running();) {
    m_task.CloseSocket();
    Log("send");
    // With three 48-byte items and the first one answered, the offset is 48 and the request
    // carries the remaining 96 bytes.
    const size_t offset = m_index * m_kind.slotBytes;
    const MsgHeadWrap head =
        connection.NewRequestHead(m_kind.msgType, 0, static_cast<uint32_t>(m_slots.size() - offset));
    reply->Clear();
    const SessionOpenResult opened = m_task.Open(options, head, m_slots.data() + offset, *reply);
    if (opened == SessionOpenResult::Stopped) break;
    const bool moreAttempts = attemptsLeft > 1;
    AttemptEnd end = AttemptEnd::Again;
    if (opened == SessionOpenResult::Opened) {
      // An attempt that did open is followed by the next one without a pause; only a failed
      // opening waits, and not after the last attempt.
      end = ReceiveAnswers();
    } else if (moreAttempts && m_task.Sleep(RetryingSession::kRetryPauseMs)) {
      break;
    }
    --attemptsLeft;
    if (end == AttemptEnd::SessionDone || !moreAttempts || m_index >= m_count) break;
  }
  m_task.CloseSocket();
  OnFinished();
}

ThumbnailSession::AttemptEnd ThumbnailSession::ReceiveAnswers() {
  DevConnection& connection = m_task.Connection();
  QVSyncSocketWrapper& socket = m_task.Socket();
  FrameAssembler assembler;
  auto pack = std::make_unique<PackBuf>();
  ThumbnailAnswer answer;
  // True between an answer that announces a picture and that picture. It is local to the attempt:
  // if the picture never comes, m_index has not moved and the item is asked for again.
  bool answerKept = false;
  AttemptEnd end = AttemptEnd::Again;
  while (m_task.Running() && connection.IsLoggedIn()) {
    if (socket.RecvPack(*pack) != 1 || !m_task.Running()) break;
    const uint8_t packType = pack->head.PackType;
    if (packType == kPackTypePicturesEnd) {
      Log("recv file end");
      // Without this the end mark ends only the attempt, and items still open are requested again
      // while attempts remain.
      if (EndMarkEndsSession()) end = AttemptEnd::SessionDone;
      break;
    }
    if (packType == kPackTypeAnswer) {
      // An answer while a picture is still due, or more answers than items,
      // is not the exchange this session asked for.
      if (answerKept || m_index >= m_count) {
        Log("unexpected answer");
        break;
      }
      answer = ReadThumbnailAnswer(m_kind, pack->PackData(), pack->head.PackSize);
      if (answer.pictureBytes != 0) {
        answerKept = true;
        continue;
      }
      OnNoPicture(answer);
      ++m_index;
      continue;
    }
    // Packs of other types are parts of a picture; reading goes on until the assembler reports a
    // frame.
    if (!assembler.AddPack(*pack, FrameAssembler::Check::On)) continue;
    if (!answerKept || !PictureMatchesAnswer(answer, assembler.Frame(), assembler.FrameBytes())) {
      Log("unexpected picture");
      break;
    }
    Log("recv");
    // The frame pointer is the assembler's, so a hook that needs the bytes later must copy them.
    OnPicture(answer, assembler.Frame());
    answerKept = false;
    ++m_index;
  }
  assembler.Release();
  return end;
}

uint32_t ThumbnailSession::WritePicture(bool png, const uint8_t* frame, std::string& path) const {
  QVFrameHead head;
  // FrameSize counts the payload without the header, so the file starts behind the header. The
  // caller passes a frame that PictureMatchesAnswer accepted, which ensures that the payload is
  // there.
  std::memcpy(&head, frame, sizeof head);
  // Microseconds to milliseconds: 1700000000123456 gives the stem "1700000000123".
  const std::string stem = std::to_string(static_cast<long long>(QvWallNowUs() / 1000));
  if (!WriteNewPictureFile(m_folder, stem, png ? ".png" : ".jpg", frame + kQVFrameHeadSize, head.FrameSize, path))
    return QVNetThumbWriteFailed;
  return png ? QVNetThumbPngWritten : QVNetThumbJpegWritten;
}

void ThumbnailSession::Log(const char* what) const {
  QVNetWriteTopicLog(gEnableRecordPlayStatus, "======%s :%zu thumbnails=%p\n", what, m_index,
                     static_cast<const void*>(this));
}

}  // namespace qvnet
