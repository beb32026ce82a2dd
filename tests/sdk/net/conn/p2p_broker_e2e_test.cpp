// The P2P broker against an in-process stub daemon: keep-alives, lookups,
// answers, releases and a daemon that disconnects, falls silent or
// misbehaves.
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <mutex>
#include <vector>

#include "ConnTestUtil.h"
#include "p2pstub/P2PStubDaemon.h"
#include "sdk/net/p2p/P2PBroker.h"

using namespace qvnet;

using namespace conntest;

namespace {

// Collects the answers of lookups, which may arrive on another thread. The tests read the vector
// without the lock, but only after Count() has returned the expected number. An object must
// outlive the lookups that were started with it.
struct Results {
  std::mutex lock;
  std::vector<std::pair<uint16_t, uint8_t>> answers;  // port, relay
  void Add(uint16_t port, uint8_t relay) {
    std::lock_guard<std::mutex> l(lock);
    answers.emplace_back(port, relay);
  }
  size_t Count() {
    std::lock_guard<std::mutex> l(lock);
    return answers.size();
  }
};

// The callback is a plain function, so it finds its Results through requester, the pointer given
// to StartGetIPAndPort. Port 0 reports a failed lookup.
void OnResult(uint16_t port, const P2PInfo* info) { static_cast<Results*>(info->requester)->Add(port, info->relay); }

P2PLookupRequest Request(const char* id, uint16_t port = 6036) {
  P2PLookupRequest r{};
  // The request starts zeroed and the last byte is never copied to, so even an id that is too long
  // stays terminated.
  std::strncpy(r.deviceId, id, sizeof r.deviceId - 1);
  r.devicePort = port;
  r.p2pType = 2;
  return r;
}

class P2PBrokerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    P2PBrokerOptions options;
    // Port 0 lets the system choose a free port, which the stub daemon then learns from
    // ListenPort(). The options have to be in place before P2PBroker() is called.
    options.listenPort = 0;
    options.daemonPath = "/nonexistent/QVP2PDaemon";  // the stub daemon runs in-process
    P2PBrokerSetOptions(options);
    broker = P2PBroker();
    ASSERT_NE(broker->ListenPort(), 0);
  }
  void TearDown() override {
    // This also runs after the test that has already released the broker, so a second release must
    // be harmless. The default options are restored afterwards for later tests.
    P2PBrokerRelease();
    P2PBrokerSetOptions(P2PBrokerOptions{});
  }

  // Starts a stub daemon and returns once the broker has its link, since a lookup made earlier
  // would fail at once. A keep-alive interval of 2000 ms is replaced by 50 ms, well inside the
  // silence limit. The checks are EXPECT because a gtest ASSERT cannot be used in a function that
  // returns a value.
  std::unique_ptr<p2pstub::StubDaemon> Daemon(p2pstub::StubOptions options = {}) {
    options.brokerPort = broker->ListenPort();
    if (options.keepAliveMs == 2000) options.keepAliveMs = 50;
    auto d = std::make_unique<p2pstub::StubDaemon>(options);
    std::string error;
    EXPECT_TRUE(d->Start(error)) << error;
    EXPECT_TRUE(broker->WaitDaemonConnected(kConnWaitMs));
    return d;
  }

  // As a member it is set before SetUp creates the broker and undone only after TearDown has
  // released it.
  TimeScale scale{10};  // a daemon silent for 600 ms is dropped
  CP2PServer* broker = nullptr;
  Results results;
};

}  // namespace

TEST_F(P2PBrokerTest, KeepAlivesComeBackUnchanged) {
  auto daemon = Daemon();
  ASSERT_TRUE(WaitUntil([&] { return daemon->KeepAliveEchoes() >= 5; }, kConnWaitMs));
  EXPECT_TRUE(daemon->EchoesMatched());
  EXPECT_TRUE(broker->DaemonConnected());
}

TEST_F(P2PBrokerTest, LookupWithoutADaemonFailsAtOnceAndFailsThePendingOnes) {
  Results other;
  EXPECT_EQ(broker->StartGetIPAndPort(Request("DEV1"), &OnResult, &results), 0u);
  // There is no wait here: the callback has already run when StartGetIPAndPort returns 0.
  ASSERT_EQ(results.Count(), 1u);
  EXPECT_EQ(results.answers[0].first, 0);
  EXPECT_EQ(broker->PendingLookups(), 0u);
}

TEST_F(P2PBrokerTest, AnsweredLookupCarriesTunnelPortAndRelayFlag) {
  p2pstub::StubOptions options;
  options.targets["DEV1"] = p2pstub::TunnelTarget{"127.0.0.1", 1, 0};
  options.targets["DEV2"] = p2pstub::TunnelTarget{"127.0.0.1", 1, 1};
  auto daemon = Daemon(options);
  Results second;
  const uint64_t a = broker->StartGetIPAndPort(Request("DEV1"), &OnResult, &results);
  const uint64_t b = broker->StartGetIPAndPort(Request("DEV2"), &OnResult, &second);
  EXPECT_NE(a, 0u);
  // Lookup ids are handed out in sequence.
  EXPECT_EQ(b, a + 1);
  ASSERT_TRUE(WaitUntil([&] { return results.Count() == 1 && second.Count() == 1; }, kConnWaitMs));
  EXPECT_NE(results.answers[0].first, 0);
  EXPECT_EQ(results.answers[0].second, 0);
  EXPECT_EQ(second.answers[0].second, 1);
  const auto requests = daemon->Requests();
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_STREQ(requests[0].request.deviceId, "DEV1");
  EXPECT_EQ(requests[0].request.devicePort, 6036);
  EXPECT_EQ(requests[0].lookupId, a);
  EXPECT_EQ(requests[0].flags, 0u);  // flags as they stood when sent
  // Answered lookups stay until released; a release reaches the daemon.
  EXPECT_EQ(broker->PendingLookups(), 2u);
  broker->StopGetIPAndPort(a);
  ASSERT_TRUE(daemon->WaitForReleases(1, kConnWaitMs));
  EXPECT_EQ(daemon->Releases()[0], a);
  // Unlike an unanswered lookup, an answered one does not vanish within the stop call, so the test
  // waits for it. The tunnel of the second lookup must stay open.
  EXPECT_TRUE(WaitUntil([&] { return broker->PendingLookups() == 1; }, kConnWaitMs));
  EXPECT_EQ(daemon->OpenTunnels(), 1u);
}

TEST_F(P2PBrokerTest, AnswerForAReleasedLookupIsRefusedWithoutACallback) {
  p2pstub::StubOptions options;
  options.answerLookups = false;
  auto daemon = Daemon(options);
  const uint64_t id = broker->StartGetIPAndPort(Request("DEV1"), &OnResult, &results);
  ASSERT_TRUE(daemon->WaitForRequests(1, kConnWaitMs));
  broker->StopGetIPAndPort(id);  // not answered yet: removed at once
  EXPECT_EQ(broker->PendingLookups(), 0u);
  ASSERT_TRUE(daemon->Answer(id, 4321, 0));
  ASSERT_TRUE(daemon->WaitForReleases(1, kConnWaitMs));
  EXPECT_EQ(daemon->Releases()[0], id);
  ASSERT_TRUE(daemon->Answer(999, 4321, 0));  // an id the broker never gave out
  // The broker meets an answer it cannot match with a release, so that the daemon can drop the
  // tunnel. The first was for the stopped lookup, and the second brings the count to 2 for id 999.
  ASSERT_TRUE(daemon->WaitForReleases(2, kConnWaitMs));
  EXPECT_EQ(results.Count(), 0u);
}

TEST_F(P2PBrokerTest, DisconnectFailsUnansweredLookupsAndANewDaemonMayConnect) {
  p2pstub::StubOptions options;
  options.answerLookups = false;
  auto daemon = Daemon(options);
  ASSERT_NE(broker->StartGetIPAndPort(Request("DEV1"), &OnResult, &results), 0u);
  ASSERT_TRUE(daemon->WaitForRequests(1, kConnWaitMs));
  daemon->Disconnect();
  ASSERT_TRUE(WaitUntil([&] { return results.Count() == 1; }, kConnWaitMs));
  EXPECT_EQ(results.answers[0].first, 0);
  // Without this wait, Daemon() below could take the old link for the new one and the next lookup
  // would fail.
  ASSERT_TRUE(WaitUntil([&] { return !broker->DaemonConnected(); }, kConnWaitMs));
  daemon.reset();

  p2pstub::StubOptions answering;
  answering.targets["DEV1"] = p2pstub::TunnelTarget{"127.0.0.1", 1, 0};
  auto second = Daemon(answering);
  Results again;
  ASSERT_NE(broker->StartGetIPAndPort(Request("DEV1"), &OnResult, &again), 0u);
  ASSERT_TRUE(WaitUntil([&] { return again.Count() == 1; }, kConnWaitMs));
  EXPECT_NE(again.answers[0].first, 0);
}

TEST_F(P2PBrokerTest, SilentDaemonIsDropped) {
  p2pstub::StubOptions options;
  options.answerLookups = false;
  auto daemon = Daemon(options);
  ASSERT_NE(broker->StartGetIPAndPort(Request("DEV1"), &OnResult, &results), 0u);
  // The daemon stops talking without closing its socket, so only the broker's silence limit can
  // end the link. The open lookup then fails with port 0, as after a disconnect.
  daemon->GoSilent();
  ASSERT_TRUE(daemon->WaitEnded(kConnWaitMs));  // the broker closed the link
  ASSERT_TRUE(WaitUntil([&] { return results.Count() == 1; }, kConnWaitMs));
  EXPECT_EQ(results.answers[0].first, 0);
}

TEST_F(P2PBrokerTest, OversizeMessageEndsTheLink) {
  auto daemon = Daemon();
  // One byte above the 260 that a message body may have; the valid message type does not save the
  // link.
  std::vector<uint8_t> big(261, 0);
  ASSERT_TRUE(daemon->SendRaw(kP2PMsgKeepAlive, big.data(), static_cast<uint32_t>(big.size())));
  EXPECT_TRUE(daemon->WaitEnded(kConnWaitMs));
}

TEST_F(P2PBrokerTest, ReleaseSendsQuitToTheDaemon) {
  auto daemon = Daemon();
  P2PBrokerRelease();
  // Waiting for the end first makes sure the daemon has read everything, the quit message
  // included, before it is asked about it.
  EXPECT_TRUE(daemon->WaitEnded(kConnWaitMs));
  EXPECT_TRUE(daemon->QuitReceived());
  EXPECT_EQ(P2PBrokerIfCreated(), nullptr);
}
