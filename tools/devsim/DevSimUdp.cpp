/*
 * Answers the simulator's UDP requests and sends live streams as datagrams. One thread runs Loop,
 * which hands each datagram to Serve for decoding, logging and dispatch to the hello, proof and
 * token handlers. A token issued there is later presented on a login's connection to BindStream,
 * which starts a thread for the stream; CloseStream or Stop ends it, and Loop joins finished
 * threads. Tokens, the stream list and the stopping flag are shared under m_mutex, while the peers
 * are touched only by the Loop thread. Bind comes before Start, and the core must be stopping
 * before Stop is called, since Loop ends on nothing else.
 */
#include "devsim/DevSimUdp.h"

#include <arpa/inet.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <random>

#include "devsim/DevSimCore.h"
#include "devsim/DevSimDatagram.h"
#include "devsim/DevSimLiveStream.h"
#include "devsim/DevSimServices.h"
#include "devsim/srp/DevSrpMessages.h"
#include "devsim/srp/DevSrpServer.h"
#include "sdk/base/ByteOrder.h"
#include "sdk/net/msg/MsgScramble.h"

using namespace qvnet;

namespace devsim {
namespace {

constexpr size_t kBindBodyBytes = 72;
constexpr size_t kMaxTokens = 256;
constexpr size_t kMaxPeers = 256;

uint64_t PeerKey(const sockaddr_in& a) {
  return (uint64_t(ntohl(a.sin_addr.s_addr)) << 16) | ntohs(a.sin_port);
}

// Packs as datagrams to one peer, paced by the common replay.
class UdpLiveStream final : public LiveStream {
 public:
  UdpLiveStream(DevSimCore& core, int fd, const sockaddr_in& peer, uint32_t id, uint32_t session, uint32_t channel,
                uint8_t streamType)
      : LiveStream(id, session, channel, streamType, StreamTransport::Udp), m_core(core), m_fd(fd), m_peer(peer) {}

  bool WaitUntil(Clock::time_point until) override {
    std::unique_lock<std::mutex> lock(m_mutex);
    // Only End signals this condition. A core that starts stopping is noticed here at the
    // deadline, or sooner when UdpEndpoint::Stop calls End on the stream.
    m_cond.wait_until(lock, until, [this] { return m_ended || m_core.Stopping(); });
    return !m_ended && !m_core.Stopping();
  }

  bool SendPacks(const std::vector<uint8_t>& packs, Cut cut) override {
    const std::vector<size_t> offsets = PackOffsets(packs);
    // A cut frame loses its second half in whole packs: of 5 packs, 2 are sent. No datagram is
    // ever split.
    const size_t count = cut == Cut::MidFrame ? offsets.size() / 2 : offsets.size();
    for (size_t i = 0; i < count; ++i) {
      // A pack reaches to the start of the next one, and the last pack to the end of the buffer.
      const size_t end = i + 1 < offsets.size() ? offsets[i + 1] : packs.size();
      if (sendto(m_fd, packs.data() + offsets[i], end - offsets[i], MSG_NOSIGNAL,
                 reinterpret_cast<const sockaddr*>(&m_peer), sizeof m_peer) < 0)
        return false;
    }
    if (cut == Cut::MidFrame) End();  // the rest of the frame never comes
    return cut == Cut::None;
  }

  void End() override {
    {
      // The flag changes under the mutex so that a waiter that has just tested it cannot miss the
      // wake-up.
      std::lock_guard<std::mutex> lock(m_mutex);
      m_ended = true;
    }
    m_cond.notify_all();
  }

 private:
  DevSimCore& m_core;
  // Borrowed from UdpEndpoint, which closes it only after the stream threads are joined.
  const int m_fd;
  const sockaddr_in m_peer;
  std::mutex m_mutex;
  std::condition_variable m_cond;
  bool m_ended = false;
};

}  // namespace

// What is remembered about one client address between datagrams. A hello fills srp and helloUser;
// a good proof uses them up and sets key, user and sealed. The user pointers refer to entries of
// the core's configuration.
struct UdpEndpoint::Peer {
  std::unique_ptr<DevSrpServer> srp;  // a handshake between hello and proof
  const UserConfig* helloUser = nullptr;
  bool sealed = false;                // the handshake succeeded
  const UserConfig* user = nullptr;
  MsgEnvelopeKey key;
  // Goes up by one for each sealed reply and is not reset by a new handshake.
  uint32_t counter = 0;

  ~Peer() { key.Wipe(); }
};

// A running stream with its thread. The thread sets done as its last act, so joining an entry
// marked done does not hold up the receive loop.
struct UdpEndpoint::StreamThread {
  std::shared_ptr<UdpLiveStream> stream;
  std::thread thread;
  std::shared_ptr<std::atomic<bool>> done;
};

UdpEndpoint::UdpEndpoint(DevSimCore& core) : m_core(core) {}

UdpEndpoint::~UdpEndpoint() {
  // Threads first, socket second: the receive loop and the streams use m_fd until they are joined.
  Stop();
  if (m_fd >= 0) close(m_fd);
}

bool UdpEndpoint::Bind(const LoopbackEndpoint& at, const std::string& netns, std::string& error) {
  if (at.port == 0) {
    error = "refusing UDP address " + at.Text();
    return false;
  }
  uint16_t bound = 0;
  m_fd = BindEndpoint(at, SOCK_DGRAM, netns, bound, error);
  return m_fd >= 0;
}

void UdpEndpoint::Start(int wakeFd) {
  m_wakeFd = wakeFd;
  m_thread = std::thread([this] { Loop(); });
}

void UdpEndpoint::Stop() {
  std::list<StreamThread> streams;
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    // Set in the same locked step that empties the list, so BindStream either got its stream in
    // before and it is ended here, or sees the flag and refuses.
    m_stopping = true;
    for (StreamThread& s : m_streams) s.stream->End();
    streams.swap(m_streams);
  }
  // Joined without the lock, because the receive thread takes m_mutex in ReapFinished and
  // HandleToken and could otherwise never finish. A second call finds nothing left to join, so the
  // destructor may repeat it.
  for (StreamThread& s : streams)
    if (s.thread.joinable()) s.thread.join();
  if (m_thread.joinable()) m_thread.join();
}

void UdpEndpoint::Loop() {
  std::vector<uint8_t> buffer(kMaxDatagramBytes);
  while (!m_core.Stopping()) {
    // The wake descriptor is never read here; its becoming readable just cuts the poll short so
    // that Stopping is tested again.
    pollfd fds[2] = {{m_fd, POLLIN, 0}, {m_wakeFd, POLLIN, 0}};
    const int rc = poll(fds, 2, kDatagramPollMs);
    ReapFinished();
    if (rc <= 0 || m_core.Stopping() || !(fds[0].revents & POLLIN)) continue;
    sockaddr_in from{};
    socklen_t fromLength = sizeof from;
    // Does not block even if the datagram that poll reported is gone, as the kernel may drop one
    // after signalling it.
    const ssize_t n = recvfrom(m_fd, buffer.data(), buffer.size(), MSG_DONTWAIT,
                               reinterpret_cast<sockaddr*>(&from), &fromLength);
    if (n > 0 && from.sin_family == AF_INET) Serve(from, buffer.data(), static_cast<size_t>(n));
  }
}

void UdpEndpoint::ReapFinished() {
  std::lock_guard<std::mutex> lock(m_mutex);
  for (auto it = m_streams.begin(); it != m_streams.end();) {
    if (it->done->load()) {
      it->thread.join();
      it = m_streams.erase(it);
    } else {
      ++it;
    }
  }
}

void UdpEndpoint::Serve(const sockaddr_in& from, const uint8_t* datagram, size_t size) {
  // The client codes a datagram as any message: when scrambled, header
  // bytes 2-15 form one span and the payload another.
  if (size < sizeof(MsgHeadWrap)) return;
  std::vector<uint8_t> bytes(datagram, datagram + size);
  MsgHeadWrap head;
  std::memcpy(&head, bytes.data(), sizeof head);
  // Coding and extension size are taken before descrambling, because they decide whether and how
  // far to descramble.
  const uint8_t coding = head.Coding();
  const uint32_t ext = head.ExtensionBytes();
  if (size < sizeof head + ext) return;
  if (coding == kCodingScrambled) {
    Descramble(bytes.data() + kMsgHeadScrambleOffset, kMsgHeadScrambleBytes + ext);
    // Read again, since the type, sizes and Seq copied above were still scrambled.
    std::memcpy(&head, bytes.data(), sizeof head);
  }
  const size_t bodyBytes = size - sizeof head - ext;
  // The body must fill the rest of the datagram exactly; a truncated or padded one is dropped
  // without a reply.
  if (head.MsgSize != bodyBytes) return;
  if (coding == kCodingScrambled && bodyBytes != 0) Descramble(bytes.data() + sizeof head + ext, bodyBytes);

  auto msg = std::make_unique<MsgBuf>();
  msg->head = head;
  if (!msg->ReservePayload(ext, head.MsgSize)) return;
  std::memcpy(msg->Extension(), bytes.data() + sizeof head, ext);
  if (bodyBytes) std::memcpy(msg->Payload(), bytes.data() + sizeof head + ext, bodyBytes);

  const uint64_t key = PeerKey(from);
  auto it = m_peers.find(key);
  if (it == m_peers.end()) {
    // A full map gives up its first entry in key order, the lowest address. That client loses its
    // key and has to shake hands again, but tokens it already holds stay valid, as they carry
    // their own copy of address and account.
    if (m_peers.size() >= kMaxPeers) m_peers.erase(m_peers.begin());
    it = m_peers.emplace(key, std::make_unique<Peer>()).first;
  }
  Peer& peer = *it->second;
  bool sealed = false;
  if (head.MsgType == kMsgTypeEnvelope) {
    // An envelope from a peer without a finished handshake, or one that does not open, gets no
    // answer and is not logged.
    if (!peer.sealed || !EnvelopeOpen(peer.key, *msg)) return;
    sealed = true;
  }

  LogEntry e;
  e.kind = LinkKind::Datagram;
  e.head = msg->head;
  e.enveloped = sealed;
  e.body.assign(msg->Payload(), msg->Payload() + msg->PayloadSize());
  m_core.Log().Add(std::move(e));

  // From here the message's own header counts; the local head still describes the envelope around
  // a sealed request.
  const MsgHeadWrap& h = msg->head;
  uint16_t refusal = 0;
  // Comes after the log entry, so an ignored request can still be seen there, and before the
  // refusal, so ignoring a request does not use up a refusal armed for it.
  if (m_core.Faults().TakeIgnore(h.MsgType, h.MsgSubType)) return;
  if (m_core.Faults().TakeRefusal(h.MsgType, h.MsgSubType, refusal)) {
    Reply(peer, from, h, refusal, {}, sealed, coding);
    return;
  }
  if (h.MsgType == kMsgTypeLogin && h.MsgSubType == kMsgSubTypeClientHello && !sealed) {
    HandleHello(peer, from, *msg);
  } else if (h.MsgType == kMsgTypeLogin && h.MsgSubType == kMsgSubTypeClientProof && !sealed) {
    HandleProof(peer, from, *msg);
  } else if (h.MsgType == kMsgTypeUdpToken) {
    HandleToken(peer, from, *msg, sealed, coding);
  } else {
    Reply(peer, from, h, kAckUnsupported, {}, sealed, coding);
  }
}

void UdpEndpoint::HandleHello(Peer& peer, const sockaddr_in& from, const MsgBuf& msg) {
  const DevSimConfig& cfg = m_core.Config();
  // Each hello starts over: an unfinished handshake is dropped and an earlier key stops being
  // accepted, even if this hello is then refused.
  peer.srp.reset();
  peer.sealed = false;
  if (cfg.login == LoginProfile::Legacy) {
    Reply(peer, from, msg.head, kAckUnsupported, {}, false, 0);  // a legacy device knows no handshake
    return;
  }
  std::string A, identity;
  if (!ParseClientHello(msg.Payload(), msg.PayloadSize(), A, identity)) return;
  const UserConfig* user = nullptr;
  for (const UserConfig& u : cfg.users)
    if (DevSrpIdentityOf(u.name) == identity) user = &u;
  if (!user) {
    Reply(peer, from, msg.head, kAckNoUserName, {}, false, 0);
    return;
  }
  auto srp = std::make_unique<DevSrpServer>();
  if (!srp->Begin(identity, m_core.Services().Passwords().Of(user->name), A)) {
    Reply(peer, from, msg.head, kAckPasswordError, {}, false, 0);
    return;
  }
  Reply(peer, from, msg.head, 0, BuildDeviceHello(srp->BHex(), srp->SaltHex()), false, 0);
  // Stored after the reply has gone out, which is harmless because the proof is read by this same
  // thread.
  peer.srp = std::move(srp);
  peer.helloUser = user;
}

void UdpEndpoint::HandleProof(Peer& peer, const sockaddr_in& from, const MsgBuf& msg) {
  // Taken out of the peer at once, so a hello allows one proof. A wrong proof, or one without a
  // hello, is answered with the password error and the client must begin again.
  std::unique_ptr<DevSrpServer> srp = std::move(peer.srp);
  std::string M1;
  if (!srp || !ParseClientProof(msg.Payload(), msg.PayloadSize(), M1) || !srp->VerifyClientProof(M1)) {
    Reply(peer, from, msg.head, kAckPasswordError, {}, false, 0);
    return;
  }
  std::string M2 = srp->ServerProofHex();
  // Changes the last digit to one that surely differs: 0 becomes 1, and anything else becomes 0.
  // The device side still completes the handshake, leaving it to the client to notice.
  if (m_core.Faults().TakeWrongProof() && !M2.empty()) M2.back() = M2.back() == '0' ? '1' : '0';
  Reply(peer, from, msg.head, 0, BuildDeviceProof(M2), false, 0);
  srp->EnvelopeKey(peer.key.key, peer.key.iv);
  peer.sealed = true;
  peer.user = peer.helloUser;
}

void UdpEndpoint::HandleToken(Peer& peer, const sockaddr_in& from, const MsgBuf& msg, bool sealed, uint8_t coding) {
  static thread_local std::mt19937 rng{std::random_device{}()};
  std::array<uint8_t, kUdpTokenBytes> token{};
  for (uint8_t& b : token) b = static_cast<uint8_t>(rng());
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_tokens.size() >= kMaxTokens) {
      // Makes room by dropping the token issued longest ago. The map is ordered by token bytes, so
      // its age has to be searched for.
      auto oldest = m_tokens.begin();
      for (auto it = m_tokens.begin(); it != m_tokens.end(); ++it)
        if (it->second.issuedMs < oldest->second.issuedMs) oldest = it;
      m_tokens.erase(oldest);
    }
    // Stored before the reply is sent, since the client may bind the token on its other connection
    // as soon as it arrives.
    Token& t = m_tokens[token];
    t.peer = from;
    t.sealed = sealed;
    t.user = sealed ? peer.user : nullptr;
    t.issuedMs = SteadyNowMs();
  }
  Reply(peer, from, msg.head, 0, std::vector<uint8_t>(token.begin(), token.end()), sealed, coding);
}

void UdpEndpoint::Reply(Peer& peer, const sockaddr_in& to, const MsgHeadWrap& request, uint16_t ack,
                        const std::vector<uint8_t>& body, bool sealed, uint8_t coding) {
  DevSimFaults& faults = m_core.Faults();
  if (faults.Silent()) return;
  // The wait happens on the receive thread, so a configured delay holds up the other peers'
  // requests too.
  if (faults.DelayMs() != 0 && !m_core.SleepUnlessStopping(faults.DelayMs())) return;
  MsgHeadWrap h{};
  h.AckFlag = ack;
  h.MsgType = request.MsgType;
  h.MsgSubType = request.MsgSubType;
  h.MsgSize = static_cast<uint32_t>(body.size());
  h.Seq = request.Seq;
  std::vector<uint8_t> out;
  if (sealed) {
    // Layout of the sealed part: one block of room in front for EnvelopeSeal, then the inner
    // header, then the body.
    std::vector<uint8_t> region(kEnvelopeBlockBytes + sizeof h + body.size());
    std::memcpy(region.data() + kEnvelopeBlockBytes, &h, sizeof h);
    if (!body.empty()) std::memcpy(region.data() + kEnvelopeBlockBytes + sizeof h, body.data(), body.size());
    // The outer header's Seq carries the same counter the region is sealed with, starting at 1;
    // the request's own Seq is echoed in the inner header.
    const uint32_t counter = ++peer.counter;
    if (!EnvelopeSeal(peer.key, counter, region.data(), region.size())) return;
    MsgHeadWrap outer{};
    outer.MsgType = kMsgTypeEnvelope;
    outer.MsgSize = static_cast<uint32_t>(region.size());
    outer.Seq = counter;
    out.resize(sizeof outer);
    std::memcpy(out.data(), &outer, sizeof outer);
    out.insert(out.end(), region.begin(), region.end());
  } else {
    h.CodingExt = coding;
    out.resize(sizeof h);
    std::memcpy(out.data(), &h, sizeof h);
    out.insert(out.end(), body.begin(), body.end());
    if (coding == kCodingScrambled) {
      // A datagram is scrambled from byte 0 (which the transposition keeps).
      Scramble(out.data(), sizeof h);
      if (!body.empty()) Scramble(out.data() + sizeof h, body.size());
    }
  }
  SendDatagram(to, out);
}

void UdpEndpoint::SendDatagram(const sockaddr_in& to, const std::vector<uint8_t>& bytes) {
  sendto(m_fd, bytes.data(), bytes.size(), MSG_NOSIGNAL, reinterpret_cast<const sockaddr*>(&to), sizeof to);
}

uint16_t UdpEndpoint::BindStream(Link& login, const MsgBuf& msg, uint32_t& streamId) {
  // The body is 72 bytes: the token in 0-63, the channel in 64-67 with the low byte first, and the
  // stream type in 68. Bytes 02 00 00 00 at 64 mean channel 2. The last three bytes are not read.
  if (msg.PayloadSize() < kBindBodyBytes) return kAckUnsupported;
  const uint8_t* p = msg.Payload();
  std::array<uint8_t, kUdpTokenBytes> token{};
  std::memcpy(token.data(), p, token.size());
  const uint32_t channel = LeU32(p + kUdpTokenBytes);
  const uint8_t streamType = p[kUdpTokenBytes + 4];
  Token t;
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    const auto it = m_tokens.find(token);
    if (it == m_tokens.end()) return kAckActivateFailed;
    t = it->second;
    // The token is spent here, before the checks below, so a client refused for any later reason
    // needs a new one.
    m_tokens.erase(it);  // a token binds one stream
  }
  // A login that went through the handshake binds only tokens asked for
  // inside a handshake of the same account.
  if (login.HasEnvelope() && (!t.sealed || t.user != login.User())) return kAckBadSession;
  if (channel >= m_core.Config().channels.size() || streamType > kMaxStreamType) return kAckUnsupported;
  if (!login.User() || !login.User()->preview.test(channel)) return kAckNoRight;
  // Claims a place among the core's streams. Each path after this must give it back once: the
  // stopping branch below, or the stream's thread when it ends.
  if (!m_core.AddStream()) return kAckTooManyStreams;

  // Held until the entry is in m_streams, so Stop cannot pass between the test of the flag and the
  // start of the thread.
  std::lock_guard<std::mutex> lock(m_mutex);
  if (m_stopping) {
    m_core.RemoveStream();
    return kAckUnsupported;
  }
  streamId = m_core.NextStreamId();
  auto stream =
      std::make_shared<UdpLiveStream>(m_core, m_fd, t.peer, streamId, login.Session(), channel, streamType);
  auto done = std::make_shared<std::atomic<bool>>(false);
  char host[INET_ADDRSTRLEN] = {};
  inet_ntop(AF_INET, &t.peer.sin_addr, host, sizeof host);
  stream->SetPeerText(std::string(host) + ":" + std::to_string(ntohs(t.peer.sin_port)));
  DevSimCore& core = m_core;
  core.RegisterStream(stream);
  m_streams.push_back({stream, std::thread([&core, stream, done] {
                         RunLiveStream(core, *stream);
                         core.UnregisterStream(*stream);
                         core.RemoveStream();
                         *done = true;
                       }),
                       done});
  return 0;
}

void UdpEndpoint::CloseStream(const Link& login, uint32_t streamId) {
  // The session must match as well as the id, so a login cannot end another login's stream. End
  // only signals; ReapFinished joins the thread on a later pass of the loop.
  std::lock_guard<std::mutex> lock(m_mutex);
  for (StreamThread& s : m_streams)
    if (s.stream->Id() == streamId && s.stream->Session() == login.Session()) s.stream->End();
}

}  // namespace devsim
