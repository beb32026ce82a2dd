#include "devsim/DevSimLink.h"

#include <poll.h>
#include <sys/socket.h>

#include <cerrno>
#include <cstring>

#include "devsim/DevSimCore.h"
#include "devsim/DevSimUserList.h"

namespace devsim {
namespace {

constexpr uint32_t kFirstMessageTimeoutMs = 15000;
constexpr uint32_t kCloseDrainMs = 2000;

// The cloud provisioning block (216 / 824), after the body's 4-byte block
// length: the device certificate and its private key at block offsets 80
// and 4176, 4096 bytes each.
constexpr uint16_t kProvisioningSubType = 824;
constexpr size_t kProvisioningSecretsFrom = 4 + 80;
constexpr size_t kProvisioningSecretsTo = 4 + 8272;

// Passwords (and their digests) and private keys never reach the log.
void MaskCredentials(const MsgHeadWrap& head, std::vector<uint8_t>& body) {
  if (head.MsgType == kMsgTypeParamSave && head.MsgSubType == kProvisioningSubType) {
    for (size_t i = kProvisioningSecretsFrom; i < kProvisioningSecretsTo && i < body.size(); ++i)
      if (body[i] != 0) body[i] = '*';
    return;
  }
  if (head.MsgType == kMsgTypeSavePassword) {
    for (uint8_t& b : body) b = '*';  // the saved password's payload, whatever its layout
    return;
  }
  if (head.MsgType == kMsgTypeParamSave && head.MsgSubType == kUserListType) {
    MaskUserListSave(body);
    return;
  }
  if (!IsUserLoginMsgType(head.MsgType)) return;
  const size_t from = head.MsgSubType == kMsgSubTypeHashedLogin ? 256 : 36;
  const size_t to = head.MsgSubType == kMsgSubTypeHashedLogin ? 512 : 72;
  for (size_t i = from; i < to && i < body.size(); ++i)
    if (body[i] != 0) body[i] = '*';
}

}  // namespace

Link::Link(DevSimCore& core, uint32_t id, int fd) : m_core(core), m_id(id) {
  m_socket.Attach(fd, QVTransport::Tcp);
  m_socket.SetRecvTimeoutMs(kFirstMessageTimeoutMs);
  m_socket.SetSendTimeoutMs(15000);
}

Link::~Link() { m_key.Wipe(); }

void Link::Kill() {
  m_closing = true;
  m_socket.Kill();
}

void Link::SetEnvelope(const MsgEnvelopeKey& key) {
  m_key = key;
  m_hasEnvelope = true;
  m_socket.SetEnvelopeKey(key);
  m_socket.SetCodingMode(kQVCodingEnvelope);
  m_replyCoding = 0;
}

// The outer header of an envelope is never scrambled, so its first 16 bytes
// tell whether the next message is sealed.
bool Link::PeekEnvelope(bool& enveloped) {
  MsgHeadWrap head{};
  for (int tries = 0; tries < 2000; ++tries) {
    const ssize_t n = recv(m_socket.Fd(), &head, sizeof head, MSG_PEEK);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;  // closed, failed or timed out
    if (static_cast<size_t>(n) == sizeof head) {
      enveloped = head.Coding() == 0 && head.MsgType == kMsgTypeEnvelope;
      return true;
    }
    pollfd p{m_socket.Fd(), POLLIN, 0};
    poll(&p, 1, 5);  // the rest of the header is on its way
  }
  return false;
}

bool Link::Receive(MsgBuf& msg, bool& enveloped) {
  enveloped = false;
  if (m_socket.Fd() < 0 || !PeekEnvelope(enveloped)) return false;
  if (!m_socket.RecvMsg(msg)) return false;
  LogEntry e;
  e.link = m_id;
  e.kind = Kind();
  e.head = msg.head;
  e.enveloped = enveloped;
  e.body.assign(msg.Payload(), msg.Payload() + msg.PayloadSize());
  MaskCredentials(msg.head, e.body);
  m_core.Log().Add(std::move(e));
  return true;
}

bool Link::Send(const MsgHeadWrap& head, const std::vector<uint8_t>& body, Traffic traffic) {
  DevSimFaults& faults = m_core.Faults();
  if (faults.Silent()) return true;  // dropped on purpose
  if (traffic == Traffic::Reply && faults.DelayMs() != 0 && !m_core.SleepUnlessStopping(faults.DelayMs()))
    return false;
  MsgHeadWrap h = head;
  h.MsgSize = static_cast<uint32_t>(body.size());
  std::lock_guard<std::mutex> lock(m_sendMutex);
  if (m_hasEnvelope && faults.TakeBadEnvelope()) return SendBadEnvelope(h, body);
  return m_socket.SendMsg(h, body.empty() ? nullptr : body.data()) == 1;
}

bool Link::Reply(const MsgHeadWrap& request, uint16_t ack, const std::vector<uint8_t>& body) {
  MsgHeadWrap h{};
  h.CodingExt = m_replyCoding;
  h.AckFlag = ack;
  h.MsgType = request.MsgType;
  h.MsgSubType = request.MsgSubType;
  h.Seq = request.Seq;
  return Send(h, body);
}

bool Link::SendRaw(const uint8_t* data, size_t size) {
  std::lock_guard<std::mutex> lock(m_sendMutex);
  return m_socket.SendRaw(data, size, nullptr, 0) == 1;
}

// A sealed message whose digest text no longer matches: one bit of the
// cipher text is flipped, which flips the same bit of the digest text.
bool Link::SendBadEnvelope(const MsgHeadWrap& head, const std::vector<uint8_t>& body) {
  MsgHeadWrap inner = head;
  inner.CodingExt = 0;
  std::vector<uint8_t> region(kEnvelopeBlockBytes + sizeof inner + body.size());
  std::memcpy(region.data() + kEnvelopeBlockBytes, &inner, sizeof inner);
  if (!body.empty()) std::memcpy(region.data() + kEnvelopeBlockBytes + sizeof inner, body.data(), body.size());
  const uint32_t counter = m_socket.EnvelopeCounter() + 1;
  if (!EnvelopeSeal(m_key, counter, region.data(), region.size())) return false;
  region[kEnvelopeDigestOffset] ^= 0x01;
  MsgHeadWrap outer{};
  outer.MsgType = kMsgTypeEnvelope;
  outer.MsgSize = static_cast<uint32_t>(region.size());
  outer.Seq = counter;
  return m_socket.SendRaw(&outer, sizeof outer, region.data(), region.size()) == 1;
}

void Link::CloseGracefully() {
  const int fd = m_socket.Fd();
  if (fd >= 0) {
    shutdown(fd, SHUT_WR);
    const uint64_t until = SteadyNowMs() + kCloseDrainMs;
    uint8_t sink[4096];
    while (!m_core.Stopping()) {
      const uint64_t now = SteadyNowMs();
      if (now >= until) break;
      pollfd p{fd, POLLIN, 0};
      if (poll(&p, 1, static_cast<int>(until - now < 100 ? until - now : 100)) < 0) break;
      if (p.revents == 0) continue;
      if (recv(fd, sink, sizeof sink, 0) <= 0) break;
    }
  }
  CloseSocket();
}

void Link::CloseSocket() {
  // A push from another thread may be sending on this socket: the shutdown
  // ends a blocked send, the send lock waits for it, so the descriptor is
  // never closed (and reused) under a send.
  m_closing = true;
  m_socket.Kill();
  std::lock_guard<std::mutex> lock(m_sendMutex);
  m_socket.Close();
}

void Link::Run() {
  auto msg = std::make_unique<MsgBuf>();
  bool enveloped = false;
  if (Receive(*msg, enveloped)) {
    const uint16_t type = msg->head.MsgType;
    if (IsUserLoginMsgType(type)) {
      RunMainConnection(*this, *msg, false);
    } else if (type == kMsgTypeLogin && msg->head.MsgSubType == kMsgSubTypeClientHello) {
      // A session socket of a connection that uses the envelope: its own
      // handshake first, then its open message in the envelope.
      if (RunSrpHandshake(*this, *msg) && Receive(*msg, enveloped)) {
        if (!enveloped) {
          CloseGracefully();
        } else if (IsUserLoginMsgType(msg->head.MsgType)) {
          RunMainConnection(*this, *msg, true);
        } else {
          RunSessionSocket(*this, *msg, true);
        }
      }
    } else {
      RunSessionSocket(*this, *msg, enveloped);
    }
  }
  CloseSocket();
  m_finished = true;
}

}  // namespace devsim
