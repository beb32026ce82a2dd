// A live stream on a TCP session socket: packs go out on the socket, and the
// stream ends when the client closes the socket, its login ends, or the
// instance stops.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>

#include <algorithm>
#include <cerrno>

#include "devsim/DevSimCore.h"
#include "devsim/DevSimLiveStream.h"

namespace devsim {
namespace {

class TcpLiveStream final : public LiveStream {
 public:
  TcpLiveStream(Link& link, uint32_t id, uint32_t session, uint32_t channel, uint8_t streamType)
      : LiveStream(id, session, channel, streamType, StreamTransport::Tcp), m_link(link) {
    sockaddr_in peer{};
    socklen_t length = sizeof peer;
    char host[INET_ADDRSTRLEN] = {};
    if (getpeername(link.Socket().Fd(), reinterpret_cast<sockaddr*>(&peer), &length) == 0 && peer.sin_family == AF_INET &&
        inet_ntop(AF_INET, &peer.sin_addr, host, sizeof host) != nullptr)
      SetPeerText(std::string(host) + ":" + std::to_string(ntohs(peer.sin_port)));
  }

  // Watches the socket meanwhile: whatever the client sends is read and
  // dropped; its close ends the stream.
  bool WaitUntil(SteadyClock::time_point until) override {
    const int fd = m_link.Socket().Fd();
    for (;;) {
      if (m_link.Core().Stopping() || m_link.Closing()) return false;
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - SteadyClock::now()).count();
      pollfd p{fd, POLLIN, 0};
      const int rc =
          poll(&p, 1, static_cast<int>(std::max<long long>(0, std::min<long long>(left, kWatchStepMs))));
      if (rc < 0 && errno != EINTR) return false;
      if (rc > 0) {
        uint8_t sink[512];
        const ssize_t n = recv(fd, sink, sizeof sink, MSG_DONTWAIT);
        if (n == 0 || (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)) return false;
      }
      if (SteadyClock::now() >= until) return true;
    }
  }

  bool SendPacks(const std::vector<uint8_t>& packs, Cut cut) override {
    if (cut == Cut::MidFrame) {
      m_link.SendRaw(packs.data(), packs.size() / 2);
      return false;  // the caller closes the socket with the frame half sent
    }
    return m_link.SendRaw(packs.data(), packs.size());
  }

  void End() override { m_link.Kill(); }

 private:
  Link& m_link;
};

}  // namespace

void RunLiveStream(Link& link, const MsgHeadWrap& open, uint32_t session, uint32_t channel, uint8_t streamType) {
  DevSimCore& core = link.Core();
  auto stream = std::make_shared<TcpLiveStream>(link, core.NextStreamId(), session, channel, streamType);
  // Registered before the reply, so that a command right after it finds the stream.
  core.RegisterStream(stream);
  if (link.Reply(open, 0)) RunLiveStream(core, *stream);
  core.UnregisterStream(*stream);
}

}  // namespace devsim
