/*
 * Plays the device side of echo and login exchanges on one thread per device. Each step receives a
 * message, records a copy and answers it through the same socket wrapper; a failed receive or a
 * refusal ends the run early. The thread fills the received list, the handshake flag and the key
 * without a lock, so tests call Join before they read them.
 */
#include "TestDevice.h"

#include <algorithm>
#include <cctype>

#include "devsim/srp/DevSrpMessages.h"
#include "devsim/srp/DevSrpServer.h"

namespace msgtest {

namespace {
constexpr char kGroupNHex[] =
    "EEAF0AB9ADB38DD69C33F80AFA8FC5E86072618775FF3C0B9EA2314C9C256576D674DF7496EA81D3383B4813D692C6E0"
    "E0D5D8E250B98BE48E495C1D6089DAD15DC7D7B46154D6B6CE8EF4AD69B15D4982559B297BCF1885C529F566660E57EC"
    "68EDBC3C05726CC02FD4CBF4976EAA9AFD5138FE8376435B9FC61D2FC0EB06E3";
}

TestDevice::TestDevice(int fd, std::string user, std::string password)
    : m_user(std::move(user)), m_password(std::move(password)) {
  m_socket.Attach(fd, QVTransport::Tcp);
}

// The thread works on this object's members, so it has to end before they are destroyed.
TestDevice::~TestDevice() { Join(); }

void TestDevice::Join() {
  if (m_thread.joinable()) m_thread.join();
}

bool TestDevice::Receive(MsgBuf& msg) {
  if (!m_socket.RecvMsg(msg)) return false;
  // Copied out because the next receive reuses the same buffer.
  ReceivedMsg copy{msg.head, std::vector<uint8_t>(msg.Payload(), msg.Payload() + msg.PayloadSize())};
  m_received.push_back(std::move(copy));
  return true;
}

bool TestDevice::Reply(const MsgHeadWrap& request, uint16_t ack, const std::vector<uint8_t>& body, uint8_t coding) {
  MsgHeadWrap head{};
  head.CodingExt = coding;
  head.AckFlag = ack;
  head.MsgType = request.MsgType;
  head.MsgSubType = request.MsgSubType;
  head.MsgSize = static_cast<uint32_t>(body.size());
  // Type, subtype and sequence number are echoed from the request, which ties the reply to it.
  head.Seq = request.Seq;
  return m_socket.SendMsg(head, body.empty() ? nullptr : body.data()) == 1;
}

void TestDevice::StartEcho(int count, uint8_t replyCoding) {
  m_thread = std::thread([this, count, replyCoding] {
    auto msg = std::make_unique<MsgBuf>();
    for (int i = 0; i < count; ++i) {
      if (!Receive(*msg)) return;
      std::vector<uint8_t> body(m_received.back().payload.rbegin(), m_received.back().payload.rend());
      if (!Reply(msg->head, 0, body, replyCoding)) return;
    }
  });
}

void TestDevice::StartLogin(const DeviceLoginScript& script) {
  // The script is captured by value, so the caller's copy may go away while the thread runs.
  m_thread = std::thread([this, script] { RunLogin(script); });
}

void TestDevice::RunLogin(DeviceLoginScript script) {
  auto msg = std::make_unique<MsgBuf>();
  if (script.expectProbe) {
    if (!Receive(*msg)) return;
    Reply(msg->head, script.probeAck, {});
    // Only kAckSrpRequired leads on to the hello; with another probeAck the probe reply is the
    // last message.
    if (script.probeAck != kAckSrpRequired) return;
  }

  if (!Receive(*msg) || msg->head.MsgType != kMsgTypeLogin || msg->head.MsgSubType != kMsgSubTypeClientHello) return;
  if (script.helloAck) {
    Reply(msg->head, script.helloAck, {});
    return;
  }
  std::string A, identity;
  if (!devsim::ParseClientHello(msg->Payload(), msg->PayloadSize(), A, identity)) return;
  if (identity != devsim::DevSrpIdentityOf(m_user)) {
    Reply(msg->head, kAckNoUserName, {});
    return;
  }
  devsim::DevSrpServer server;
  if (!server.Begin(identity, m_password, A)) return;
  std::string B = server.BHex();
  // Replaces only the B that is sent; the server keeps its own. N is congruent to 0 modulo N, so
  // it tests the same degenerate value as "0" in a form that is not literally zero.
  if (script.fault == DeviceFault::BNotBelowN) B = kGroupNHex;
  if (script.fault == DeviceFault::BZero) B = "0";
  Reply(msg->head, 0, devsim::BuildDeviceHello(B, server.SaltHex()));

  if (!Receive(*msg) || msg->head.MsgType != kMsgTypeLogin || msg->head.MsgSubType != kMsgSubTypeClientProof) return;
  if (script.proofAck) {
    Reply(msg->head, script.proofAck, {});
    return;
  }
  std::string M1;
  if (!devsim::ParseClientProof(msg->Payload(), msg->PayloadSize(), M1)) return;
  if (!server.VerifyClientProof(M1)) {
    Reply(msg->head, kAckPasswordError, {});
    return;
  }
  std::string M2 = server.ServerProofHex();
  if (script.fault == DeviceFault::LowerCaseProof)
    std::transform(M2.begin(), M2.end(), M2.begin(), [](unsigned char c) { return std::tolower(c); });
  Reply(msg->head, 0, devsim::BuildDeviceProof(M2));

  // The key is set after the M2 reply, since that reply still travels outside the envelope. The
  // next message is the first one received with the key in place.
  server.EnvelopeKey(m_key.key, m_key.iv);
  m_socket.SetEnvelopeKey(m_key);
  m_socket.SetCodingMode(kQVCodingEnvelope);
  // Says that the client's proof was verified and M2 was answered, not that the client accepted
  // M2.
  m_handshakeDone = true;

  if (!Receive(*msg)) return;
  Reply(msg->head, script.finalAck, script.finalPayload);
}

}  // namespace msgtest
