// The exchange of one request and its reply, with the login probe and the
// SRP-6 handshake that a device may ask for.
#include <cstring>
#include <string>
#include <vector>

#include "sdk/net/msg/HexText.h"
#include "sdk/net/msg/QVSyncSocketWrapper.h"
#include "sdk/net/msg/Sha256.h"
#include "sdk/net/msg/SrpBigNum.h"
#include "sdk/net/msg/SrpHandshakeMsg.h"

namespace qvnet {

namespace {

constexpr char kSrpGroup[] = "1024";
constexpr size_t kHashedCredentialBytes = 512;
constexpr size_t kPlainCredentialBytes = 72;

// The SRP identity: the SHA-256 of the user name as 64 upper-case hex digits.
std::string SrpIdentity(const std::string& userName) {
  SHA256 ctx;
  ctx.update(reinterpret_cast<const uint8_t*>(userName.data()), userName.size());
  uint8_t digest[SHA256::kDigestBytes];
  ctx.final(digest);
  char text[2 * SHA256::kDigestBytes + 1];
  hex_to_string(digest, sizeof digest, text, sizeof text);
  return std::string(text);
}

MsgHeadWrap HandshakeHead(uint16_t subType, size_t bodyBytes) {
  MsgHeadWrap head{};
  head.MsgType = kMsgTypeLogin;
  head.MsgSubType = subType;
  head.MsgSize = static_cast<uint32_t>(bodyBytes);
  return head;
}

// The device's refusals of the handshake carry codes of their own.
int RewriteHandshakeRefusal(int result, MsgBuf& reply) {
  if (reply.head.AckFlag == kAckNoUserName) reply.head.AckFlag = kAckSrpNoUserName;
  else if (reply.head.AckFlag == kAckPasswordError) reply.head.AckFlag = kAckSrpPasswordError;
  return result;
}

}  // namespace

int QVSyncSocketWrapper::SendAndRecvMsg(const MsgHeadWrap& head, const void* payload, MsgBuf& reply,
                                        QVLoginFlag loginFlag) {
  const bool firstReceive = m_firstRecv;
  const bool mayLogin = loginFlag == QVLoginFlag::On && m_owner != nullptr;

  if (mayLogin && IsUserLoginMsgType(head.MsgType)) {
    // The probe: the login message with its credential fields zeroed, so a
    // device that wants the handshake never sees the password.
    std::vector<uint8_t> body;
    if (head.MsgSize) {
      if (!payload) return 0;
      const auto* p = static_cast<const uint8_t*>(payload);
      body.assign(p, p + head.MsgSize);
      const size_t credentialBytes =
          head.MsgSubType == kMsgSubTypeHashedLogin ? kHashedCredentialBytes : kPlainCredentialBytes;
      std::memset(body.data(), 0, body.size() < credentialBytes ? body.size() : credentialBytes);
    }
    if (!SendMsg(head, body.data(), QVCapabilityBlock::Request) || !RecvMsg(reply)) return 0;
    if (reply.head.AckFlag != kAckSrpRequired) {
      if (firstReceive) SetModeFromReply(reply);
      return 1;
    }
    m_codingMode.store(kQVCodingPlain);
    return RewriteHandshakeRefusal(RunHandshake(head, payload, reply), reply);
  }

  if (mayLogin && m_owner->MainSocketCodingMode() == kQVCodingEnvelope)
    return RewriteHandshakeRefusal(RunHandshake(head, payload, reply), reply);

  if (!SendMsg(head, payload) || !RecvMsg(reply)) return 0;
  if (firstReceive) SetModeFromReply(reply);
  return 1;
}

int QVSyncSocketWrapper::RunHandshake(const MsgHeadWrap& head, const void* payload, MsgBuf& reply) {
  std::string identity = SrpIdentity(m_owner->LoginUserName());
  std::string A;
  if (!m_srp.init_user_password(identity, m_owner->LoginPassword(), kSrpGroup) || !m_srp.get_A(A)) return 0;

  // Client hello: A and I; the device answers with B and the salt.
  std::vector<uint8_t> hello = BuildClientHello(A, identity);
  if (!SendMsg(HandshakeHead(kMsgSubTypeClientHello, hello.size()), hello.data()) || !RecvMsg(reply)) return 0;
  if (reply.head.AckFlag != 0) return 1;
  std::string B, salt, M1;
  if (!ParseDeviceHello(reply.Payload(), reply.PayloadSize(), B, salt) || !m_srp.get_M1(B, salt, M1)) return 0;

  // Client proof: M1; the device answers with its own proof M2.
  std::vector<uint8_t> proof = BuildClientProof(M1);
  WipeString(M1);
  if (!SendMsg(HandshakeHead(kMsgSubTypeClientProof, proof.size()), proof.data()) || !RecvMsg(reply)) return 0;
  if (reply.head.AckFlag != 0) return 1;
  std::string M2;
  if (!ParseDeviceProof(reply.Payload(), reply.PayloadSize(), M2) || !m_srp.authenticated(M2)) {
    reply.head.AckFlag = kAckBadServerProof;
    return 0;
  }

  uint8_t key[qv_srp6_client::kKeyAreaBytes];
  uint8_t iv[qv_srp6_client::kKeyAreaBytes];
  m_srp.get_key_iv(key, iv);
  std::memcpy(m_envelopeKey.key, key, kEnvelopeKeyBytes);
  std::memcpy(m_envelopeKey.iv, iv, kEnvelopeKeyBytes);
  OPENSSL_cleanse(key, sizeof key);
  OPENSSL_cleanse(iv, sizeof iv);

  // The caller's own message, now in the envelope.
  m_codingMode.store(kQVCodingEnvelope);
  if (!SendMsg(head, payload) || !RecvMsg(reply)) return 0;
  return 1;
}

}  // namespace qvnet
