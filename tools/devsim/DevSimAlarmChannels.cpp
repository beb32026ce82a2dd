/*
 * Serves two kinds of long-lived connections: info streams, which carry reports as frames cut into
 * packs, and parameter sessions, which exchange texts. RunInfoStream and RunParamSession each
 * register their link, answer the open and hold their thread until the link, the login or the
 * simulator ends, then unregister it. The sending methods work on those registries from outside
 * these loops. m_mutex guards the registries and the records; each info stream adds a send lock,
 * which is taken before m_mutex wherever both are held.
 */
#include "devsim/DevSimAlarmChannels.h"

#include <poll.h>
#include <sys/socket.h>

#include <algorithm>
#include <chrono>
#include <cstring>

#include "devsim/DevSimCore.h"
#include "sdk/base/FrameHeadUtil.h"
#include "sdk/base/QVFrameHead.h"

namespace devsim {
namespace {

// Also bounds how long a session loop takes to notice that the simulator stops or its login is
// gone.
constexpr int kAlarmPollMs = 100;
// Counted from the start of the whole frame, head included.
constexpr size_t kReportTypeOffset = 32;
constexpr size_t kReportVersionOffset = 33;
constexpr uint8_t kFaceSnapshotReport = 0;

// Waits up to kAlarmPollMs for the socket: -1 closed or failed, 0 nothing, 1 readable.
int PollReadable(Link& link) {
  pollfd p{link.Socket().Fd(), POLLIN, 0};
  // poll skips a negative descriptor and would merely time out, so a closed socket has to be
  // caught here.
  if (p.fd < 0) return -1;
  const int rc = poll(&p, 1, kAlarmPollMs);
  // An interrupted wait counts as nothing received, and the caller's loop checks its stop
  // conditions again.
  if (rc < 0) return errno == EINTR ? 0 : -1;
  if (rc == 0) return 0;
  // A hang-up alone counts as readable: the read that follows then finds the end of the
  // connection.
  return (p.revents & (POLLERR | POLLNVAL)) ? -1 : 1;
}

}  // namespace

struct AlarmChannels::InfoStream {
  std::shared_ptr<Link> link;
  std::mutex sendMutex;  // frame numbers and packs of one frame stay together
  uint32_t frameNo = 0;
};

void AlarmChannels::RunInfoStream(Link& link, const MsgHeadWrap& open, const std::shared_ptr<Link>& login) {
  DevSimCore& core = link.Core();
  auto stream = std::make_shared<InfoStream>();
  // The shared pointer keeps the link alive for a SendReport that copied the registry just before
  // this stream was removed. If the core no longer knows the link, nothing is registered and no
  // reply goes out.
  stream->link = core.FindLink(&link);
  if (!stream->link) return;
  // Counted before the reply, so that a client that sees the open finds it
  // here; no report goes out before the reply (both under the send lock).
  bool replied = false;
  {
    // Send lock first, then m_mutex. SendReport lets go of m_mutex before it takes a send lock;
    // code that took a send lock while holding m_mutex could deadlock with this block.
    std::lock_guard<std::mutex> sending(stream->sendMutex);
    {
      std::lock_guard<std::mutex> lock(m_mutex);
      m_infoStreams.push_back(stream);
    }
    ++m_infoOpens;
    replied = link.Reply(open, 0);
  }
  // The client sends nothing more: the stream lasts until it closes.
  uint8_t sink[256];
  while (replied && !core.Stopping() && login->Alive() && !link.Closing()) {
    const int state = PollReadable(link);
    if (state < 0) break;
    // Bytes that do arrive are read and dropped, otherwise poll would report them again at once
    // and the loop would spin. A result of 0 or less ends the stream.
    if (state > 0 && recv(link.Socket().Fd(), sink, sizeof sink, 0) <= 0) break;
  }
  // Needed after a failed reply too, since the stream was registered before it.
  RemoveInfoStream(stream.get());
}

void AlarmChannels::RemoveInfoStream(const InfoStream* stream) {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_infoStreams.erase(std::remove_if(m_infoStreams.begin(), m_infoStreams.end(),
                                     [&](const std::shared_ptr<InfoStream>& s) { return s.get() == stream; }),
                      m_infoStreams.end());
}

size_t AlarmChannels::SendReport(uint8_t frameType, uint8_t reportType, uint8_t version,
                                 const std::vector<uint8_t>& data, uint32_t packBytes) {
  std::vector<std::shared_ptr<InfoStream>> streams;
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    // Works on a copy, so that a slow client holds up only this call and not the opening, closing
    // or counting of streams. A stream closed meanwhile is still tried, and counts only if its
    // send succeeds.
    streams = m_infoStreams;
  }
  size_t sent = 0;
  for (const auto& s : streams) {
    std::lock_guard<std::mutex> lock(s->sendMutex);
    // Each stream numbers its own frames from 1, and a number is used up even when the send fails.
    QVFrameHead head = QVMakeFrameHead(frameType, 0, ++s->frameNo, static_cast<uint32_t>(data.size()), WallNowUs());
    std::vector<uint8_t> frame(kQVFrameHeadSize + data.size());
    std::memcpy(frame.data(), &head, kQVFrameHeadSize);
    frame[kReportTypeOffset] = reportType;
    frame[kReportVersionOffset] = version;
    if (!data.empty()) std::memcpy(frame.data() + kQVFrameHeadSize, data.data(), data.size());
    // The whole frame, cut into packs, goes out in one call under the send lock, so that reports
    // sent at the same time cannot mix their packs.
    const std::vector<uint8_t> packs = CutIntoPacks(frame, packBytes, PackFault::None);
    if (s->link->SendRaw(packs.data(), packs.size())) ++sent;
  }
  return sent;
}

// The report is recorded before it is sent and whether or not a stream is open: with no client the
// result is 0, yet FaceReportsSent lists it.
size_t AlarmChannels::SendFaceReport(const FaceReport& report, uint32_t packBytes) {
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_faceReports.push_back(report);
  }
  return SendReport('I', kFaceSnapshotReport, static_cast<uint8_t>(report.version), EncodeFaceReport(report),
                    packBytes);
}

std::vector<FaceReport> AlarmChannels::FaceReportsSent() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_faceReports;
}

size_t AlarmChannels::InfoStreams() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_infoStreams.size();
}

void AlarmChannels::RunParamSession(Link& link, const MsgBuf& open, const std::shared_ptr<Link>& login) {
  DevSimCore& core = link.Core();
  // Counted before the reply, so that a client that sees the open finds it
  // here; no text goes out before the reply (texts are sent under this lock).
  bool replied = false;
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_paramSessions.push_back(&link);
    ++m_paramOpens;
    replied = link.Reply(open.head, 0);
  }
  auto msg = std::make_unique<MsgBuf>();
  while (replied && !core.Stopping() && login->Alive() && !link.Closing()) {
    const int state = PollReadable(link);
    if (state < 0) break;
    // Nothing came within the poll time, so go round again to check the stop conditions before
    // Receive could block.
    if (state == 0) continue;
    bool sealed = false;
    if (!link.Receive(*msg, sealed)) break;
    if (msg->head.MsgType == kMsgTypeHeartbeat) {
      // Heartbeats are counted even when answering is switched off, so a test can see them arrive
      // while the client gets no reply.
      ++m_heartbeats;
      if (m_answerHeartbeats) link.Reply(msg->head, 0);
    } else if (msg->head.MsgType == kMsgTypeAlarmParamText) {
      std::string text(reinterpret_cast<const char*>(msg->Payload()), msg->PayloadSize());
      {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_texts.push_back(text);
      }
      // The text is recorded by now, answered or not. It is tried as a picture page request first;
      // the face handler sees it only if AnswerPicturePage returns false.
      if (!AnswerPicturePage(link, text)) AnswerFaceRequest(link, text);
    }
  }
  // Both calls drop what is kept under this link's address. Left behind, PushText would use a dead
  // pointer, and a later link at the same address could be taken for this one.
  m_faces.Forget(&link);
  RemoveParamSession(&link);
}

void AlarmChannels::RemoveParamSession(const Link* link) {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_paramSessions.erase(std::remove(m_paramSessions.begin(), m_paramSessions.end(), link), m_paramSessions.end());
}

size_t AlarmChannels::PushText(const std::string& text) {
  // Sent under the registry lock: a session leaves the registry before its
  // link ends, so every link seen here is alive.
  std::lock_guard<std::mutex> lock(m_mutex);
  size_t sent = 0;
  for (Link* link : m_paramSessions) {
    MsgHeadWrap h{};
    h.CodingExt = link->ReplyCoding();
    h.MsgType = kMsgTypeAlarmParamText;
    // One counter serves all sessions and the answers below, so a push to two sessions uses two
    // numbers and a single client may see gaps.
    h.Seq = ++m_pushSeq;
    if (link->Send(h, std::vector<uint8_t>(text.begin(), text.end()), Link::Traffic::Push)) ++sent;
  }
  return sent;
}

// Returns false with nothing recorded or sent when the text is not a page request. The answer goes
// out as a push with a number of its own, not as a reply to the request's head.
bool AlarmChannels::AnswerPicturePage(Link& link, const std::string& text) {
  PicturePageRequest request;
  if (!ParsePicturePageRequest(text, request)) return false;
  PicturePageServed served;
  // Encoded outside the lock: a page of pictures takes a while.
  const std::string reply = BuildPicturePageReply(link.Core(), request, m_picturePageResult.load(), served);
  // Held across the record and the send: the page is listed before the client can have the reply,
  // and numbers go out in the order they were drawn.
  std::lock_guard<std::mutex> lock(m_mutex);
  m_picturePages.push_back(std::move(served));
  MsgHeadWrap h{};
  h.CodingExt = link.ReplyCoding();
  h.MsgType = kMsgTypeAlarmParamText;
  h.Seq = ++m_pushSeq;
  return link.Send(h, std::vector<uint8_t>(reply.begin(), reply.end()), Link::Traffic::Push);
}

// The link's address is the key under which m_faces knows the session, the same one that
// RunParamSession passes to Forget at the end.
bool AlarmChannels::AnswerFaceRequest(Link& link, const std::string& text) {
  std::string reply;
  // Pictures are encoded outside the registry lock.
  if (!m_faces.Answer(link.Core(), &link, text, reply)) return false;
  // Taken only now, for the shared push number and the send, so that encoding does not hold up
  // other sessions.
  std::lock_guard<std::mutex> lock(m_mutex);
  MsgHeadWrap h{};
  h.CodingExt = link.ReplyCoding();
  h.MsgType = kMsgTypeAlarmParamText;
  h.Seq = ++m_pushSeq;
  return link.Send(h, std::vector<uint8_t>(reply.begin(), reply.end()), Link::Traffic::Push);
}

std::vector<PicturePageServed> AlarmChannels::PicturePagesServed() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_picturePages;
}

std::vector<std::string> AlarmChannels::TextsReceived() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_texts;
}

// A session counts from just before its open reply until its loop has ended and it is removed, so
// the number may drop up to a poll interval after the login goes away.
size_t AlarmChannels::ParamSessions() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_paramSessions.size();
}

}  // namespace devsim
