// The receive loop of a live preview session: packs from the stream socket
// through the frame flow to every entry's data callback.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <cerrno>
#include <cstring>

#include "sdk/base/FrameHeadUtil.h"
#include "sdk/net/preview/PreviewSession.h"
#include "sdk/net/msg/NetLog.h"
#include "sdk/net/msg/MsgLog.h"
#include "sdk/net/msg/StreamPackReader.h"

namespace qvnet {

namespace {

// Drives one opened stream from the socket to the callers. ReceiveLoop takes packs from
// ReceivePack and feeds them to a PreviewFrameFlow, which calls back into OnFrame, OnLostFrame and
// OnHeldFrameDiscarded on the same task. OnFrame then hands the frame to the session's entries
// under m_streamLock. The loop ends on a failed receive, a stop or a lost login and closes the
// socket; reopening is left to Run.
bool IsPlausiblePack(const PackHead& head) {
  return head.PackType != kPackTypeMedia || (head.PackNo < head.PackNum && head.PackSize <= kPackMaxDataBytes);
}

// The address text of a datagram's sender.
bool SenderText(const sockaddr_storage& from, char (&text)[INET6_ADDRSTRLEN]) {
  if (from.ss_family == AF_INET)
    return inet_ntop(AF_INET, &reinterpret_cast<const sockaddr_in&>(from).sin_addr, text, sizeof text) != nullptr;
  if (from.ss_family == AF_INET6)
    return inet_ntop(AF_INET6, &reinterpret_cast<const sockaddr_in6&>(from).sin6_addr, text, sizeof text) != nullptr;
  return false;
}

}  // namespace

// Over UDP anyone may send to the socket: only datagrams from the device's
// address are taken as packs, the rest are dropped unread.
bool DevConnection::DevPreview::ReceivePack(StreamPackReader& reader, PackBuf& pack) {
  QVSyncSocketWrapper& socket = *m_socket;
  if (socket.IsTcp()) return reader.Next(pack) == 1;
  for (;;) {
    std::memset(&pack.head, 0, sizeof pack.head);
    sockaddr_storage from{};
    socklen_t fromLength = sizeof from;
    ssize_t n;
    do {
      n = ::recvfrom(socket.Fd(), &pack, sizeof pack, 0, reinterpret_cast<sockaddr*>(&from), &fromLength);
    } while (n < 0 && errno == EINTR);
    if (n <= 0) return false;  // closed, killed, timed out or failed
    char sender[INET6_ADDRSTRLEN] = {};
    if (!SenderText(from, sender) || m_deviceHost != sender) {
      // Foreign datagrams never reach the stop check in ReceiveLoop, so a steady flow of them
      // would otherwise hold up a stop.
      if (m_stopEvent.Wait(0)) return false;
      continue;
    }
    const size_t size = static_cast<size_t>(n);
    // One datagram is exactly one pack: with no extension and a PackSize of 1000, n must be the
    // head size plus 1000. The length test comes first so that the size fields are used after a
    // complete head has arrived.
    if (size < sizeof pack.head ||
        size != sizeof pack.head + pack.head.ExtensionBytes() + static_cast<size_t>(pack.head.PackSize))
      return false;
    if (IsPlausiblePack(pack.head)) return true;
    MsgLogf(MsgLogKind::Diagnostic, "***Invalid pack PackType:%d, PackNum:%d, PackNo:%d, PackSize:%d***\n", 0,
            pack.head.PackNum, pack.head.PackNo, pack.head.PackSize);
    return false;
  }
}

void DevConnection::DevPreview::ReceiveLoop() {
  // Assembler and flow live for one open, so a held frame and the last frame number do not carry
  // over to the next connection.
  FrameAssembler assembler;
  PreviewFrameFlow flow(assembler, *this);
  auto pack = std::make_unique<PackBuf>();
  StreamPackReader reader(*m_socket);
  while (ReceivePack(reader, *pack)) {
    m_bitRate.Add(uint64_t(pack->head.PackSize) + sizeof(PackHead));
    flow.AddPack(*pack);
    if (m_stopEvent.Wait(0) || !m_connection.IsLoggedIn()) break;
  }
  CloseSocket();
  assembler.Release();
}

void DevConnection::DevPreview::OnFrame(uint8_t* frame, uint32_t bytes) {
  // Must come before the lock below: LogAndReport takes m_streamLock itself, and std::mutex is not
  // recursive.
  if (!m_firstFrame) {
    m_firstFrame = true;
    LogAndReport(QVNetMsgPreviewNetworkFrameArrive);
  }
  const bool keyFrame = frame[offsetof(QVFrameHead, FrameType)] == kQVFrameI;
  // Held across the callbacks, so RemoveEntry cannot free an entry in use; a callback that calls
  // AddEntry or RemoveEntry on this session would lock the mutex twice.
  std::lock_guard<std::mutex> lock(m_streamLock);
  for (PreviewStreamEntry& entry : m_entries) {
    const QVNetPreviewParam& r = entry.request;
    if (entry.joined) {
      // A caller that joined a running stream learns now that it is open.
      entry.joined = false;
      if (r.statusMute == nullptr && r.statusCallback != nullptr) {
        r.statusCallback(QVNetMsgPreviewOpenStreamSuccess, r.user);
        r.statusCallback(QVNetMsgPreviewNetworkFrameArrive, r.user);
      }
    }
    if (r.dataCallback == nullptr) continue;
    if (entry.waitForIFrame && !keyFrame) continue;
    entry.waitForIFrame = false;
    r.dataCallback(frame, bytes, r.user);
  }
}

// Writes a log line and nothing else: the flow still delivers the frame right after this call.
void DevConnection::DevPreview::OnLostFrame(uint32_t frameNo) {
  if (!QVNetLogEnabled(gEnablePreviewStatus)) return;
  std::string host;
  uint16_t port = 0;
  m_connection.SessionAddress(host, port);
  QVNetWriteLog("======lost frame: preview=%p ip:%s port:%d channel:%d FrameNo:%d", static_cast<void*>(this),
                host.c_str(), static_cast<int>(port), static_cast<int>(m_key.channel), static_cast<int>(frameNo));
}

void DevConnection::DevPreview::OnHeldFrameDiscarded(uint32_t frameNo) {
  if (!QVNetLogEnabled(gEnablePreviewStatus)) return;
  char text[96];
  std::snprintf(text, sizeof text, "frame %u dropped: the next pack does not begin a frame", frameNo);
  Log(text);
}

}  // namespace qvnet
