// The login probe and the SRP-6 handshake between a client socket and a
// scripted device (the simulator's SRP server) over socket pairs, and the
// envelope that carries every message afterwards.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>

#include "MsgTestUtil.h"
#include "TestDevice.h"
#include "sdk/net/msg/QVSyncSocketWrapper.h"

using namespace qvnet;

using msgtest::DeviceFault;
using msgtest::DeviceLoginScript;
using msgtest::MakeHead;
using msgtest::Pattern;
using msgtest::PayloadOf;
using msgtest::ReadAll;
using msgtest::SocketPair;
using msgtest::TestDevice;

namespace {

class TestOwner : public QVSocketOwner {
 public:
  TestOwner(std::string user, std::string password, uint32_t mainMode = kQVCodingPlain)
      : m_user(std::move(user)), m_password(std::move(password)), m_mainMode(mainMode) {}
  const std::string& LoginUserName() const override { return m_user; }
  const std::string& LoginPassword() const override { return m_password; }
  uint32_t MainSocketCodingMode() const override { return m_mainMode; }

 private:
  std::string m_user, m_password;
  uint32_t m_mainMode;
};

// The standard 80-byte login body: user name and password in 36-byte fields,
// session value and flags.
std::vector<uint8_t> LoginBody(const std::string& user, const std::string& password) {
  std::vector<uint8_t> body(80, 0);
  std::memcpy(body.data(), user.c_str(), user.size());
  std::memcpy(body.data() + 36, password.c_str(), password.size());
  const uint32_t session = 0xA1B2C3D4, flags = 1;
  std::memcpy(body.data() + 72, &session, 4);
  std::memcpy(body.data() + 76, &flags, 4);
  return body;
}

// The device account is admin / secret123; the client's owner may differ.
struct Session {
  SocketPair pair;
  TestOwner owner;
  TestDevice device;
  QVSyncSocketWrapper client;
  std::unique_ptr<MsgBuf> reply = std::make_unique<MsgBuf>();

  explicit Session(std::string user = "admin", std::string password = "secret123",
                   uint32_t mainMode = kQVCodingPlain)
      : owner(std::move(user), std::move(password), mainMode),
        device(pair.Release(1), "admin", "secret123"),
        client(&owner) {
    client.Attach(pair.Release(0), QVTransport::Tcp);
  }

  int Login(const DeviceLoginScript& script, uint16_t msgType = 31) {
    device.StartLogin(script);
    const auto body = LoginBody(owner.LoginUserName(), owner.LoginPassword());
    int result = client.SendAndRecvMsg(MakeHead(msgType, 0, 80, 5), body.data(), *reply, QVLoginFlag::On);
    client.Kill();  // ends a device still waiting after a failed exchange
    device.Join();
    return result;
  }
};

}  // namespace

TEST(LoginExchange, SrpLoginThenEverythingTravelsInTheEnvelope) {
  Session s;
  DeviceLoginScript script;
  script.finalPayload = Pattern(200, 7);
  s.device.StartLogin(script);
  const auto body = LoginBody("admin", "secret123");
  ASSERT_EQ(s.client.SendAndRecvMsg(MakeHead(31, 0, 80, 5), body.data(), *s.reply, QVLoginFlag::On), 1);
  s.device.Join();
  EXPECT_EQ(s.reply->head.AckFlag, 0);
  EXPECT_EQ(s.reply->head.Seq, 5u);
  EXPECT_EQ(PayloadOf(*s.reply), script.finalPayload);
  EXPECT_EQ(s.client.CodingMode(), kQVCodingEnvelope);
  ASSERT_TRUE(s.device.HandshakeDone());

  const auto& seen = s.device.Received();
  ASSERT_EQ(seen.size(), 4u);
  // The probe: credentials zeroed, capability block appended.
  EXPECT_EQ(seen[0].head.MsgType, 31);
  ASSERT_EQ(seen[0].payload.size(), 80u + 272u);
  EXPECT_TRUE(std::all_of(seen[0].payload.begin(), seen[0].payload.begin() + 72, [](uint8_t b) { return b == 0; }));
  EXPECT_TRUE(std::equal(body.begin() + 72, body.end(), seen[0].payload.begin() + 72));
  EXPECT_EQ(seen[0].payload[80 + 4], 0x54);
  // Hello and proof: plain handshake messages with Seq 0.
  EXPECT_EQ(seen[1].head.MsgType, kMsgTypeLogin);
  EXPECT_EQ(seen[1].head.MsgSubType, kMsgSubTypeClientHello);
  EXPECT_EQ(seen[1].head.Seq, 0u);
  EXPECT_EQ(seen[2].head.MsgSubType, kMsgSubTypeClientProof);
  // The real login body, only now, and inside the envelope.
  EXPECT_EQ(seen[3].head.MsgType, 31);
  EXPECT_EQ(seen[3].head.Seq, 5u);
  EXPECT_EQ(seen[3].payload, body);

  // Later exchanges in both directions go through the envelope.
  s.device.StartEcho(1, 0);
  const auto request = Pattern(64, 8);
  ASSERT_EQ(s.client.SendAndRecvMsg(MakeHead(111, 0, 64, 9), request.data(), *s.reply, QVLoginFlag::Off), 1);
  s.device.Join();
  EXPECT_EQ(PayloadOf(*s.reply), std::vector<uint8_t>(request.rbegin(), request.rend()));
  EXPECT_EQ(s.device.Received().back().payload, request);

  // On the wire: an outer header of type 10003 and nothing readable.
  ASSERT_EQ(s.client.SendMsg(MakeHead(112, 4, 64, 10, kCodingScrambled), request.data()), 1);
  MsgHeadWrap outer;
  const int deviceFd = s.device.Socket().Fd();
  ASSERT_TRUE(ReadAll(deviceFd, &outer, sizeof outer));
  EXPECT_EQ(outer.MsgType, kMsgTypeEnvelope);
  EXPECT_EQ(outer.CodingExt, 0);
  EXPECT_EQ(outer.MsgSize, 400u + 16u + 64u);
  EXPECT_EQ(outer.Seq, s.client.EnvelopeCounter());
  std::vector<uint8_t> sealed(outer.MsgSize);
  ASSERT_TRUE(ReadAll(deviceFd, sealed.data(), sealed.size()));
  EXPECT_EQ(std::search(sealed.begin(), sealed.end(), request.begin(), request.begin() + 16), sealed.end());
  ASSERT_TRUE(EnvelopeCipher(s.device.Key(), sealed.data(), sealed.size()));
  uint32_t blockSize, counter;
  std::memcpy(&blockSize, sealed.data(), 4);
  std::memcpy(&counter, sealed.data() + 4, 4);
  EXPECT_EQ(blockSize, 400u);
  EXPECT_EQ(counter, outer.Seq);
  MsgHeadWrap inner;
  std::memcpy(&inner, sealed.data() + 400, sizeof inner);
  EXPECT_EQ(inner.MsgType, 112);
  EXPECT_EQ(inner.Seq, 10u);
  EXPECT_EQ(inner.Coding(), 0) << "coding bits cleared inside the envelope";
  EXPECT_TRUE(std::equal(request.begin(), request.end(), sealed.begin() + 416));
}

// A device that does not want the handshake never sees the credentials.
TEST(LoginExchange, ProbeBodiesHideTheCredentials) {
  struct Case {
    uint16_t subType;
    uint32_t size;
    size_t zeroed;
  } cases[] = {{0, 80, 72}, {621, 520, 512}, {0, 40, 40}};
  for (const Case& c : cases) {
    Session s;
    DeviceLoginScript script;
    script.probeAck = 0;
    s.device.StartLogin(script);
    std::vector<uint8_t> body(c.size, 0x77);
    ASSERT_EQ(s.client.SendAndRecvMsg(MakeHead(31, c.subType, c.size, 5), body.data(), *s.reply, QVLoginFlag::On), 1);
    s.device.Join();
    ASSERT_EQ(s.device.Received().size(), 1u);
    const auto& probe = s.device.Received()[0].payload;
    ASSERT_EQ(probe.size(), c.size + 272u);
    for (size_t i = 0; i < c.size; ++i) ASSERT_EQ(probe[i], i < c.zeroed ? 0 : 0x77) << c.subType << " byte " << i;
    EXPECT_EQ(s.reply->head.AckFlag, 0);
    EXPECT_EQ(s.client.CodingMode(), kQVCodingPlain);
  }
}

// Device refusals come back as a successful call with the device's code;
// 11 and 12 are rewritten to 10004 and 10005 on the handshake path only.
TEST(LoginExchange, RefusalCodes) {
  enum Stage { Probe, Hello, Proof, Final };
  struct Case {
    Stage stage;
    uint16_t ack;
    uint16_t expected;
    size_t messagesSeen;
  } cases[] = {
      {Probe, 11, 11, 1},     {Probe, 12, 12, 1},     {Probe, 50, 50, 1},
      {Hello, 11, 10004, 2},  {Hello, 12, 10005, 2},  {Hello, 50, 50, 2},
      {Proof, 11, 10004, 3},  {Proof, 12, 10005, 3},
      {Final, 11, 10004, 4},  {Final, 12, 10005, 4},  {Final, 66, 66, 4},
  };
  for (const Case& c : cases) {
    Session s;
    DeviceLoginScript script;
    if (c.stage == Probe) script.probeAck = c.ack;
    if (c.stage == Hello) script.helloAck = c.ack;
    if (c.stage == Proof) script.proofAck = c.ack;
    if (c.stage == Final) script.finalAck = c.ack;
    EXPECT_EQ(s.Login(script), 1) << c.stage << "/" << c.ack;
    EXPECT_EQ(s.reply->head.AckFlag, c.expected) << c.stage << "/" << c.ack;
    EXPECT_EQ(s.device.Received().size(), c.messagesSeen) << c.stage << "/" << c.ack;
  }
}

TEST(LoginExchange, WrongPasswordOrUserIsRefusedByTheDevice) {
  {
    Session s("admin", "not-the-password");
    EXPECT_EQ(s.Login(DeviceLoginScript()), 1);
    EXPECT_EQ(s.reply->head.AckFlag, 10005);  // the device's 12 on the handshake path
    EXPECT_FALSE(s.device.HandshakeDone());
    EXPECT_NE(s.client.CodingMode(), kQVCodingEnvelope);
  }
  {
    Session s("someone", "secret123");
    EXPECT_EQ(s.Login(DeviceLoginScript()), 1);
    EXPECT_EQ(s.reply->head.AckFlag, 10004);
  }
}

TEST(LoginExchange, DeviceProofDifferingInCaseIsRefused) {
  Session s;
  DeviceLoginScript script;
  script.fault = DeviceFault::LowerCaseProof;
  EXPECT_EQ(s.Login(script), 0);
  EXPECT_EQ(s.reply->head.AckFlag, kAckBadServerProof);
  EXPECT_NE(s.client.CodingMode(), kQVCodingEnvelope);
  EXPECT_EQ(s.device.Received().size(), 3u) << "the login body was never sent";
}

TEST(LoginExchange, DeviceValueOutOfRangeFailsTheCall) {
  for (DeviceFault fault : {DeviceFault::BNotBelowN, DeviceFault::BZero}) {
    Session s;
    DeviceLoginScript script;
    script.fault = fault;
    EXPECT_EQ(s.Login(script), 0);
    EXPECT_EQ(s.device.Received().size(), 2u) << "no proof was sent";
  }
}

// A session socket of a connection whose main socket uses the envelope runs
// its own handshake straight away (no probe) for any message type.
TEST(LoginExchange, SessionSocketRunsItsOwnHandshake) {
  Session s("admin", "secret123", kQVCodingEnvelope);
  DeviceLoginScript script;
  script.expectProbe = false;
  script.finalPayload = Pattern(12, 3);
  s.device.StartLogin(script);
  const auto open = Pattern(24, 4);
  ASSERT_EQ(s.client.SendAndRecvMsg(MakeHead(500, 1, 24, 3), open.data(), *s.reply, QVLoginFlag::On), 1);
  s.device.Join();
  EXPECT_EQ(s.reply->head.AckFlag, 0);
  EXPECT_EQ(PayloadOf(*s.reply), script.finalPayload);
  EXPECT_EQ(s.client.CodingMode(), kQVCodingEnvelope);
  ASSERT_EQ(s.device.Received().size(), 3u);
  EXPECT_EQ(s.device.Received()[0].head.MsgSubType, kMsgSubTypeClientHello);
  EXPECT_EQ(s.device.Received()[2].payload, open);
}

// Without the login flag, or for a session of a plain connection, the
// message goes out as it is.
TEST(LoginExchange, PlainExchangeWhenNoHandshakeIsDue) {
  struct Case {
    uint16_t msgType;
    QVLoginFlag flag;
    uint32_t mainMode;
  } cases[] = {
      {31, QVLoginFlag::Off, kQVCodingPlain},
      {500, QVLoginFlag::On, kQVCodingPlain},
      {500, QVLoginFlag::On, kQVCodingScrambled},
  };
  for (const Case& c : cases) {
    Session s("admin", "secret123", c.mainMode);
    s.device.StartEcho(1, 0);
    const auto body = LoginBody("admin", "secret123");
    ASSERT_EQ(s.client.SendAndRecvMsg(MakeHead(c.msgType, 0, 80, 5), body.data(), *s.reply, c.flag), 1);
    s.device.Join();
    ASSERT_EQ(s.device.Received().size(), 1u);
    EXPECT_EQ(s.device.Received()[0].payload, body) << "sent whole, no capability block";
  }
}

// Without an owner there are no credentials: the login flag is ignored.
TEST(LoginExchange, SocketWithoutOwnerNeverProbes) {
  SocketPair pair;
  TestDevice device(pair.Release(1), "admin", "secret123");
  QVSyncSocketWrapper client;
  client.Attach(pair.Release(0), QVTransport::Tcp);
  device.StartEcho(1, 0);
  const auto body = LoginBody("admin", "secret123");
  auto reply = std::make_unique<MsgBuf>();
  ASSERT_EQ(client.SendAndRecvMsg(MakeHead(31, 0, 80, 5), body.data(), *reply, QVLoginFlag::On), 1);
  device.Join();
  EXPECT_EQ(device.Received()[0].payload, body);
}
