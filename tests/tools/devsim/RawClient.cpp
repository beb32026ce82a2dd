/*
 * Builds protocol messages by hand, sends them over one blocking socket and unpacks what comes
 * back. Nearly every request goes through Exchange, which sends one message and takes the next one
 * received as its reply. An SRP login runs as probe, handshake and user login, and the handshake
 * moves the socket into the envelope once the device has proved itself. Stream data takes a
 * separate path that puts packs together into frames. The message and pack buffers are reused, so
 * results are copied out of them.
 */
#include "RawClient.h"

#include <poll.h>
#include <sys/socket.h>

#include <chrono>
#include <cstring>

#include "sdk/base/ByteOrder.h"

namespace devsimtest {
namespace {

// Hello and proof bodies as the client sends them; device replies parsed
// with the layouts the client reads: u32, u32 L, B text in L bytes, u32,
// salt text; and 8 bytes, M2 text.
std::vector<uint8_t> TextField(const std::string& t) {
  // A field is a 4-byte little-endian length, the text and a NUL, with the NUL counted: "AB"
  // becomes 3 0 0 0 'A' 'B' 0.
  std::vector<uint8_t> b(4 + t.size() + 1, 0);
  PutLeU32(b.data(), static_cast<uint32_t>(t.size() + 1));
  std::memcpy(b.data() + 4, t.data(), t.size());
  return b;
}

// The search for the NUL stops at limit bytes or the end of the body, whichever comes first. A
// text without a NUL in that range is refused, as is a start beyond the body.
bool ReadText(const std::vector<uint8_t>& b, size_t at, size_t limit, std::string& out) {
  if (at >= b.size()) return false;
  const size_t end = std::min(b.size(), at + limit);
  const void* nul = std::memchr(b.data() + at, 0, end - at);
  if (!nul) return false;
  out.assign(reinterpret_cast<const char*>(b.data() + at), static_cast<const uint8_t*>(nul) - (b.data() + at));
  return true;
}

}  // namespace

std::vector<uint8_t> LoginBody(const std::string& user, const std::string& password, uint32_t session,
                               uint32_t flags) {
  // User text starts at 0 and password at 36. Each is cut to 35 bytes, so the zero fill always
  // leaves a terminating NUL in its 36-byte field.
  std::vector<uint8_t> b(80, 0);
  std::memcpy(b.data(), user.data(), std::min<size_t>(user.size(), 35));
  std::memcpy(b.data() + 36, password.data(), std::min<size_t>(password.size(), 35));
  PutLeU32(b.data() + 72, session);
  PutLeU32(b.data() + 76, flags);
  return b;
}

// Bytes 5 to 7 stay zero, which puts the session at offset 8.
std::vector<uint8_t> OpenLiveBody(uint32_t channel, uint8_t streamType, uint32_t session) {
  std::vector<uint8_t> b(12, 0);
  PutLeU32(b.data(), channel);
  b[4] = streamType;
  PutLeU32(b.data() + 8, session);
  return b;
}

// The session occupies bytes 160 to 163 of a login reply; a shorter body gives 0, which callers
// use as "no session".
uint32_t SessionOf(const Reply& r) {
  uint32_t v = 0;
  if (r.body.size() >= 164) std::memcpy(&v, r.body.data() + 160, 4);
  return v;
}

RawClient::RawClient(const devsim::LoopbackEndpoint& at)
    : m_buf(std::make_unique<MsgBuf>()), m_pack(std::make_unique<PackBuf>()) {
  // The connect is tried only if the socket could be set up, and m_connected needs both.
  m_connected = m_socket.Socket(at.host.c_str(), at.port, QVTransport::Tcp) && m_socket.Connect(5000);
  m_socket.SetSendTimeoutMs(5000);
}

uint32_t RawClient::Send(uint16_t type, uint16_t sub, const std::vector<uint8_t>& body, uint8_t coding,
                         bool capability) {
  MsgHeadWrap h{};
  h.CodingExt = coding;
  h.MsgType = type;
  h.MsgSubType = sub;
  h.MsgSize = static_cast<uint32_t>(body.size());
  // Handshake messages carry sequence 0 and leave the counter alone; other messages count up from
  // 1.
  h.Seq = type == kMsgTypeLogin ? 0 : ++m_seq;
  const int ok = m_socket.SendMsg(h, body.empty() ? nullptr : body.data(),
                                  capability ? QVCapabilityBlock::Request : QVCapabilityBlock::Omit);
  // The result is the sequence number, but a sent handshake message returns 1 in place of its 0,
  // because 0 means the send failed.
  return ok ? (h.Seq ? h.Seq : 1) : 0;
}

Reply RawClient::Receive(uint32_t timeoutMs) {
  Reply r;
  m_socket.SetRecvTimeoutMs(timeoutMs);
  if (!m_socket.RecvMsg(*m_buf)) return r;
  r.ok = true;
  r.head = m_buf->head;
  r.body.assign(m_buf->Payload(), m_buf->Payload() + m_buf->PayloadSize());
  return r;
}

// The reply is not matched by sequence number, so messages still unread from earlier requests
// would be taken for it.
Reply RawClient::Exchange(uint16_t type, uint16_t sub, const std::vector<uint8_t>& body, uint8_t coding,
                          bool capability) {
  if (!Send(type, sub, body, coding, capability)) return {};
  return Receive();
}

Reply RawClient::Probe(uint8_t coding) {
  return Exchange(kMsgTypeUserLogin, 0, LoginBody("", "", 0, 1), coding, /*capability=*/true);
}

HandshakeResult RawClient::Handshake(const std::string& user, const std::string& password) {
  HandshakeResult out;
  TestSrpClient srp;
  if (!srp.Begin(user, password)) return out;
  std::vector<uint8_t> hello = TextField(srp.AHex());
  const std::vector<uint8_t> id = TextField(srp.Identity());
  hello.insert(hello.end(), id.begin(), id.end());
  hello.insert(hello.begin(), 4, 0);
  // The leading count covers the whole body, itself included: 4 bytes for the count plus 5 for
  // each field's length and NUL make 14. With 256 digits of A and 64 of identity it is 334.
  PutLeU32(hello.data(), static_cast<uint32_t>(srp.AHex().size() + srp.Identity().size() + 14));
  out.hello = Exchange(kMsgTypeLogin, kMsgSubTypeClientHello, hello);
  if (!out.hello.ok || out.hello.head.AckFlag != 0) return out;

  std::string B, salt;
  uint32_t L = 0;
  // The length of B is at offset 4 and its text at 8. The salt's own length follows B, so the salt
  // text begins at 8 + L + 4.
  if (out.hello.body.size() < 8) return out;
  std::memcpy(&L, out.hello.body.data() + 4, 4);
  if (!ReadText(out.hello.body, 8, L, B) || !ReadText(out.hello.body, 8 + L + 4, out.hello.body.size(), salt))
    return out;
  if (!srp.Compute(B, salt)) return out;

  std::vector<uint8_t> proof = TextField(srp.M1Hex());
  proof.insert(proof.begin(), 4, 0);
  // One field this time, hence 4 + 5 = 9: a 40-digit proof gives 49.
  PutLeU32(proof.data(), static_cast<uint32_t>(srp.M1Hex().size() + 9));
  out.proof = Exchange(kMsgTypeLogin, kMsgSubTypeClientProof, proof);
  if (!out.proof.ok || out.proof.head.AckFlag != 0) return out;
  if (!ReadText(out.proof.body, 8, out.proof.body.size(), out.deviceM2)) return out;
  out.proofMatches = out.deviceM2 == srp.ExpectedM2Hex();
  // The key is installed only when the device's M2 equals the one computed here, and before the
  // mode that uses it is switched on. Later messages on this socket then travel in the envelope.
  if (out.proofMatches) {
    m_socket.SetEnvelopeKey(srp.Key());
    m_socket.SetCodingMode(kQVCodingEnvelope);
  }
  return out;
}

Reply RawClient::LoginSrp(const std::string& user, const std::string& password) {
  Reply probe = Probe();
  // Any answer other than a demand for SRP ends the login here, and the caller gets the probe's
  // reply.
  if (!probe.ok || probe.head.AckFlag != kAckSrpRequired) return probe;
  m_socket.SetCodingMode(kQVCodingPlain);
  HandshakeResult hs = Handshake(user, password);
  if (!hs.hello.ok || hs.hello.head.AckFlag != 0) return hs.hello;
  if (!hs.proof.ok || hs.proof.head.AckFlag != 0 || !hs.proofMatches) {
    Reply r = hs.proof;
    // A device that accepts our proof but sends a wrong M2 has acknowledged with 0. The flag is
    // replaced so that the caller doesn't read this as a successful login.
    if (r.ok && r.head.AckFlag == 0) r.head.AckFlag = kAckBadServerProof;
    return r;
  }
  return Exchange(kMsgTypeUserLogin, 0, LoginBody(user, password));
}

Reply RawClient::LoginPlain(const std::string& user, const std::string& password, uint8_t coding) {
  return Exchange(kMsgTypeUserLogin, 0, LoginBody(user, password), coding);
}

Reply RawClient::OpenLive(uint32_t channel, uint8_t streamType, uint32_t session, uint8_t coding) {
  return Exchange(kMsgTypeOpenLive, 0, OpenLiveBody(channel, streamType, session), coding);
}

// Pack 0 fixes the frame's number and pack count and restarts the assembly, even halfway through
// another frame. Later packs must agree with both. The time-out applies to each pack received, not
// to the whole frame.
bool RawClient::ReceiveFrame(Frame& out, uint32_t timeoutMs) {
  m_socket.SetRecvTimeoutMs(timeoutMs);
  std::vector<uint8_t> buf;
  uint32_t packNum = 0, got = 0, bytes = 0, frameNo = 0;
  for (;;) {
    if (!m_socket.RecvPack(*m_pack)) return false;
    const PackHead& h = m_pack->head;
    // The pack's number gives its place, so the fixed chunk size must match the coding: plain pack
    // 2 lands at 2800, a coded one at 16384.
    const uint32_t chunk = (h.CodingExt & kCodingMask) ? 8192 : 1400;
    if (h.PackNo == 0) {
      packNum = h.PackNum;
      frameNo = h.FrameNo;
      got = bytes = 0;
      buf.assign(static_cast<size_t>(packNum) * chunk, 0);
    } else if (packNum == 0 || h.FrameNo != frameNo || h.PackNum != packNum) {
      return false;  // a pack of a frame whose start was not seen
    }
    std::memcpy(buf.data() + static_cast<size_t>(h.PackNo) * chunk, m_pack->PackData(), h.PackSize);
    bytes += h.PackSize;
    if (++got < packNum) continue;
    if (bytes < kQVFrameHeadSize) return false;
    std::memcpy(&out.head, buf.data(), kQVFrameHeadSize);
    // The size stated in the frame head must fit in the bytes that arrived; extra bytes behind it
    // are tolerated and left out of the payload.
    if (std::memcmp(out.head.FrameTag, "QVFm", 4) != 0 || out.head.FrameSize + kQVFrameHeadSize > bytes) return false;
    out.payload.assign(buf.begin() + kQVFrameHeadSize, buf.begin() + kQVFrameHeadSize + out.head.FrameSize);
    out.packs = packNum;
    return true;
  }
}

bool RawClient::ReceiveRawPack(PackHead& head, std::vector<uint8_t>& data, uint32_t timeoutMs) {
  m_socket.SetRecvTimeoutMs(timeoutMs);
  if (!m_socket.Recv(&head, sizeof head)) return false;
  // The header's extension bytes come before the pack data on the wire, and both end up in data.
  data.resize(head.ExtensionBytes() + head.PackSize);
  return m_socket.Recv(data.data(), data.size());
}

bool RawClient::WaitClosed(uint32_t timeoutMs) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  uint8_t sink[65536];
  while (std::chrono::steady_clock::now() < until) {
    pollfd p{m_socket.Fd(), POLLIN, 0};
    // Polling in slices of 50 ms lets the loop look at the deadline regularly, and MSG_DONTWAIT
    // keeps the read from blocking past it.
    if (poll(&p, 1, 50) <= 0) continue;
    const ssize_t n = recv(m_socket.Fd(), sink, sizeof sink, MSG_DONTWAIT);
    if (n == 0) return true;
    if (n < 0 && errno != EAGAIN && errno != EINTR) return true;  // reset counts as closed
  }
  return false;
}

}  // namespace devsimtest
