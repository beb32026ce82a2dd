// Devices known by a cloud identifier: the address asked from an ID server,
// a DDNS directory or a redirect (stub servers on loopback), then the login
// at the address found (a simulator).
#include <gtest/gtest.h>

#include <string>

#include "ConnTestUtil.h"
#include "sdk/net/conn/ConnAddress.h"
#include "sdk/net/conn/DevConnection.h"
#include "sdk/net/QVNetStatus.h"

using namespace qvnet;

using namespace conntest;
using Codes = std::vector<uint32_t>;

namespace {

std::string IdReply(const std::string& host, uint16_t port) {
  return "HTTP/1.1 200 OK\r\nContent-Type: text/xml\r\n\r\n<?xml version=\"1.0\"?><response><RemoteIP>" + host +
         "</RemoteIP><MediaPort>" + std::to_string(port) + "</MediaPort></response>";
}

// Gives each test its own simulator and status recorder. The locals of a test body go before the
// members here, so sim and rec still exist while the test's ConnGuard is destroyed.
class ConnLookup : public ::testing::Test {
 protected:
  void SetUp() override {
    sim = StartSim(SimConfigText("srp"));
    ASSERT_TRUE(sim);
  }

  // Starts from a direct connection record, with the identifier in the place of the address, and
  // turns it into a lookup by setting the type and the server. Port 6036 is not taken from the
  // simulator, so a login shows that the port came from the reply.
  QVNetConnectionParam Param(const char* id, uint32_t type, const char* server, const char* password = "secret1",
                             bool autoReconnect = false) {
    QVNetConnectionParam p = DirectParam(id, 6036, "admin", password, rec, autoReconnect);
    p.p2pType = type;
    p.lookupServer = server;
    return p;
  }

  // Built before SetUp runs, so the shorter timers already hold when the simulator starts. At 20
  // the heartbeat of 5 s becomes 250 ms.
  TimeScale scale{20};
  std::unique_ptr<devsim::DevSimServer> sim;
  StatusRecorder rec;
};

}  // namespace

TEST_F(ConnLookup, IdServerGetInfoFindsTheDevice) {
  StubServer id(StubServer::Script{IdReply(sim->Endpoint().host, sim->Endpoint().port)});
  // Sends the lookup to the stub's port, and so has to stand before the start of the connection.
  ConnAddressPorts ports(id.Port());
  QVNetConnectionParam p = Param("AB12CD", 11, "127.0.0.1");
  ConnGuard conn(QVNetConnectionStartEx(&p));
  ASSERT_GE(rec.WaitForCode(QVNetMsgLoginSuccess, kConnWaitMs), 0);
  // The same codes as for a direct login: the lookup adds none of its own.
  EXPECT_EQ(rec.Codes(), (Codes{0, 1, 100, 101}));
  ASSERT_EQ(id.Requests().size(), 1u);
  EXPECT_EQ(id.Requests()[0],
            "GET /get_info?dev_id=AB12CD HTTP/1.1\r\nAccept: */*\r\nAccept-Language: zh-cn\r\nHost: "
            "127.0.0.1\r\n\r\n");
  std::string host;
  uint16_t port = 0;
  // The address in use by the session is the one from the reply, not the identifier in the record.
  DevConnectionFromHandle(conn.get())->SessionAddress(host, port);
  EXPECT_EQ(host, sim->Endpoint().host);
  EXPECT_EQ(port, sim->Endpoint().port);
}

TEST_F(ConnLookup, IdServerQueryInfoForm) {
  StubServer id(StubServer::Script{IdReply(sim->Endpoint().host, sim->Endpoint().port)});
  ConnAddressPorts ports(id.Port());
  QVNetConnectionParam p = Param("AB12CD", 1, "127.0.0.1");
  ConnGuard conn(QVNetConnectionStartEx(&p));
  ASSERT_GE(rec.WaitForCode(QVNetMsgLoginSuccess, kConnWaitMs), 0);
  ASSERT_FALSE(id.Requests().empty());
  // A search with rfind from position 0 can only match at the start, so this compares the request
  // line and leaves the other headers open.
  EXPECT_EQ(id.Requests()[0].rfind("GET /queryinfo.php?DevID=AB12CD? HTTP/1.1\r\n", 0), 0u);
}

TEST_F(ConnLookup, DdnsDirectoryOfAConfiguredServer) {
  // The second value is the text that ends a request: a directory request closes with three line
  // ends, an HTTP request with two.
  StubServer ddns(StubServer::Script{"BMSP/0.3 200 OK\r\nIP: " + sim->Endpoint().host +
                                         "\r\nSTREAM_PORT: " + std::to_string(sim->Endpoint().port) + "\r\n\r\n",
                                     "\r\n\r\n\r\n"});
  // The first port belongs to the ID server. Setting it to 1 means that only a directory lookup
  // can reach the stub.
  ConnAddressPorts ports(1, ddns.Port());
  // A type 10 lookup is sent only to a server on this list, so the loopback address has to be on
  // it before the start.
  ConnAddressSetDdnsHosts({"127.0.0.1"});
  QVNetConnectionParam p = Param("AB12CD", 10, "127.0.0.1");
  ConnGuard conn(QVNetConnectionStartEx(&p));
  ASSERT_GE(rec.WaitForCode(QVNetMsgLoginSuccess, kConnWaitMs), 0);
  ASSERT_EQ(ddns.Requests().size(), 1u);
  EXPECT_EQ(ddns.Requests()[0], "DIRGETSVRINFO BMSP/0.3\r\nID:AB12CD\r\n\r\n\r\n");
  // The list is not part of the fixture, so it is emptied by hand for the tests that follow.
  ConnAddressSetDdnsHosts({});
}

TEST_F(ConnLookup, DdnsDirectoryOfAnotherServerIsNotAsked) {
  StubServer ddns(StubServer::Script{"IP: 127.0.0.1\r\nSTREAM_PORT: 1\r\n"});
  ConnAddressPorts ports(1, ddns.Port());
  ConnAddressSetDdnsHosts({"ddns.example"});
  QVNetConnectionParam p = Param("AB12CD", 10, "127.0.0.1");
  ConnGuard conn(QVNetConnectionStartEx(&p));
  ASSERT_TRUE(rec.WaitForCount(2, kConnWaitMs));
  // One failure for each of the two cycles a connection gets without auto-reconnect. No 0 comes
  // before them, because no connect to a device begins.
  EXPECT_EQ(rec.Codes(), (Codes{2, 2}));
  EXPECT_TRUE(ddns.Requests().empty());
  ConnAddressSetDdnsHosts({});
}

TEST_F(ConnLookup, RedirectGivesTheHostAndKeepsThePort) {
  std::string reply = "HTTP/1.1 302 Found\r\nLocation: http://" + sim->Endpoint().host + ":8080/index.html\r\n";
  reply += "Content-Length: 0\r\nServer: stub\r\nCache-Control: no-cache\r\nX-Padding: ";
  reply += std::string(64, 'x') + "\r\n\r\n";  // the redirect reply is read up to at least 128 bytes
  StubServer web(StubServer::Script{reply});
  ConnAddressPorts ports(web.Port());
  // The record names the redirecting server but carries the simulator's port. The 8080 in the
  // Location header has to be dropped, or the login would go to the wrong port.
  QVNetConnectionParam p = DirectParam("127.0.0.1", sim->Endpoint().port, "admin", "secret1", rec, false);
  p.p2pType = 23;
  ConnGuard conn(QVNetConnectionStartEx(&p));
  ASSERT_GE(rec.WaitForCode(QVNetMsgLoginSuccess, kConnWaitMs), 0);
  ASSERT_EQ(web.Requests().size(), 1u);
  EXPECT_EQ(web.Requests()[0], "GET / HTTP/1.1\r\nAccept: */*\r\nAccept-Language: zh-cn\r\nHost: 127.0.0.1\r\n\r\n");
}

TEST_F(ConnLookup, IdentifierThatWouldAlterTheRequestIsRefusedUnsent) {
  StubServer id(StubServer::Script{IdReply(sim->Endpoint().host, sim->Endpoint().port)});
  ConnAddressPorts ports(id.Port());
  // The line end would start a header of its own, the space would split the request line, and the
  // ampersand would add a second dev_id.
  for (const char* bad : {"AB12\r\nX-Injected: 1", "AB 12", "AB12&dev_id=OTHER"}) {
    // Each pass needs a recorder of its own: in a shared one the two codes of the first identifier
    // would already satisfy the wait for the second.
    StatusRecorder local;
    QVNetConnectionParam p = Param(bad, 11, "127.0.0.1");
    p.user = &local;
    ConnGuard conn(QVNetConnectionStartEx(&p));
    ASSERT_TRUE(local.WaitForCount(2, kConnWaitMs)) << bad;
    EXPECT_EQ(local.Codes(), (Codes{2, 2})) << bad;
  }
  EXPECT_TRUE(id.Requests().empty());
}

TEST_F(ConnLookup, ReplyWithoutTheAddressFailsTheLookup) {
  StubServer id(StubServer::Script{"HTTP/1.1 200 OK\r\n\r\n<response><MediaPort>80</MediaPort></response>"});
  ConnAddressPorts ports(id.Port());
  QVNetConnectionParam p = Param("AB12CD", 11, "127.0.0.1");
  ConnGuard conn(QVNetConnectionStartEx(&p));
  ASSERT_TRUE(rec.WaitForCount(2, kConnWaitMs));
  EXPECT_EQ(rec.Codes(), (Codes{2, 2}));
  // A failed lookup is not remembered, so each of the two cycles asks the server again.
  EXPECT_EQ(id.Requests().size(), 2u);
}

TEST_F(ConnLookup, FiveFailedLoginsInARowMakeTheNextCycleLookUpAgain) {
  // A successful lookup sends no status: the codes repeat the refused
  // login, and the stub counts the lookups.
  StubServer id(StubServer::Script{IdReply(sim->Endpoint().host, sim->Endpoint().port)});
  ConnAddressPorts ports(id.Port());
  QVNetConnectionParam p = Param("AB12CD", 11, "127.0.0.1", "wrong", true);
  ConnGuard conn(QVNetConnectionStartEx(&p));
  ASSERT_TRUE(id.WaitForRequests(2, kConnWaitMs));
  ASSERT_TRUE(rec.WaitForCount(20, kConnWaitMs));
  const Codes codes = rec.Codes();
  for (size_t i = 0; i < 20; i += 4)
    EXPECT_EQ(Codes(codes.begin() + i, codes.begin() + i + 4), (Codes{0, 1, 100, 104})) << i;
  // One lookup, five failed logins, then a lookup again before the sixth.
  QVNetConnectionStop(conn.address());
  // With a wrong password the handshake fails before the sealed login, so a cycle logs just one
  // message of this type. The connection is stopped first, so that neither count moves while they
  // are compared.
  size_t logins = 0;  // each attempt starts with one probe
  for (const auto& e : sim->Log().Snapshot())
    if (e.head.MsgType == kMsgTypeUserLogin) ++logins;
  const size_t lookups = id.Requests().size();
  // A lookup serves at most five logins, and each lookup but the last must have served all five.
  // With 2 lookups the logins therefore lie between 5 and 10.
  EXPECT_LE(logins, 5 * lookups);
  EXPECT_GE(logins, 5 * (lookups - 1));
  EXPECT_GE(logins, 5u);
}
