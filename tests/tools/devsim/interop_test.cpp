// The SDK's own socket class against the simulator: its login branch (probe,
// handshake with its own SRP client, sealed login) and a session socket's
// handshake. A second, independent view next to the raw client's.
#include <gtest/gtest.h>

#include <cstring>

#include "SimTestUtil.h"
#include "sdk/net/msg/QVSocketOwner.h"

using namespace qvnet;

using namespace devsimtest;

namespace {

// Logs in to a simulator through the SDK's socket wrapper, opens a live stream on a second wrapper
// and checks how a wrong password is refused. The owner object supplies the wrapper with
// credentials and with the coding mode of the login connection. The login has to come first,
// because it yields both the session number for the open request and the mode the owner must then
// report.
class Owner : public QVSocketOwner {
 public:
  Owner(std::string user, std::string password) : m_user(std::move(user)), m_password(std::move(password)) {}
  const std::string& LoginUserName() const override { return m_user; }
  const std::string& LoginPassword() const override { return m_password; }
  uint32_t MainSocketCodingMode() const override { return m_mainMode; }
  uint32_t m_mainMode = kQVCodingPlain;

 private:
  std::string m_user, m_password;
};

// The body is handed over as a bare pointer, so this size is the only length given for it: 80 for
// a login, 12 for an open. Fields not set here stay zero.
MsgHeadWrap Head(uint16_t type, uint32_t size, uint32_t seq) {
  MsgHeadWrap h{};
  h.MsgType = type;
  h.MsgSize = size;
  h.Seq = seq;
  return h;
}

}  // namespace

TEST(DevSimInterop, SdkSocketLoginAndSessionHandshake) {
  auto sim = StartSim(BaseConfig("srp"));
  ASSERT_TRUE(sim);
  Owner owner("admin", "secret1");
  QVSyncSocketWrapper main(&owner);
  ASSERT_TRUE(main.Socket(sim->Endpoint().host.c_str(), sim->Endpoint().port, QVTransport::Tcp));
  ASSERT_TRUE(main.Connect(5000));
  main.SetRecvTimeoutMs(5000);
  auto reply = std::make_unique<MsgBuf>();
  const std::vector<uint8_t> body = LoginBody("admin", "secret1");
  ASSERT_EQ(main.SendAndRecvMsg(Head(kMsgTypeUserLogin, 80, 1), body.data(), *reply, QVLoginFlag::On), 1);
  ASSERT_EQ(reply->head.AckFlag, 0);
  ASSERT_EQ(main.CodingMode(), kQVCodingEnvelope);
  uint32_t session = 0;
  // The session number is read from byte 160 of the payload; memcpy avoids an unaligned access.
  std::memcpy(&session, reply->Payload() + 160, 4);
  ASSERT_NE(session, 0u);

  // Set before the stream socket's handshake, so that the owner no longer reports plain coding.
  owner.m_mainMode = kQVCodingEnvelope;
  QVSyncSocketWrapper stream(&owner);
  ASSERT_TRUE(stream.Socket(sim->Endpoint().host.c_str(), sim->Endpoint().port, QVTransport::Tcp));
  ASSERT_TRUE(stream.Connect(5000));
  stream.SetRecvTimeoutMs(5000);
  const std::vector<uint8_t> open = OpenLiveBody(0, 1, session);
  ASSERT_EQ(stream.SendAndRecvMsg(Head(kMsgTypeOpenLive, 12, 2), open.data(), *reply, QVLoginFlag::On), 1);
  EXPECT_EQ(reply->head.MsgType, kMsgTypeOpenLive);
  EXPECT_EQ(reply->head.Seq, 2u);
  EXPECT_EQ(reply->head.AckFlag, 0);
  auto pack = std::make_unique<PackBuf>();
  ASSERT_EQ(stream.RecvPack(*pack), 1);
  EXPECT_EQ(pack->head.PackNo, 0);
  // Pack 0 with the frame marker shows that the stream begins at the start of a frame.
  EXPECT_EQ(std::memcmp(pack->PackData(), "QVFm", 4), 0);

  // With a wrong password the SDK's client sees the device refuse its proof.
  Owner wrong("admin", "nope");
  QVSyncSocketWrapper bad(&wrong);
  ASSERT_TRUE(bad.Socket(sim->Endpoint().host.c_str(), sim->Endpoint().port, QVTransport::Tcp));
  ASSERT_TRUE(bad.Connect(5000));
  bad.SetRecvTimeoutMs(5000);
  const std::vector<uint8_t> badBody = LoginBody("admin", "nope");
  // The call still returns 1, as the exchange itself worked; the refusal is in AckFlag.
  ASSERT_EQ(bad.SendAndRecvMsg(Head(kMsgTypeUserLogin, 80, 3), badBody.data(), *reply, QVLoginFlag::On), 1);
  EXPECT_EQ(reply->head.AckFlag, kAckSrpPasswordError);
}
