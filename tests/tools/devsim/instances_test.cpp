// Eight simulators at once, each on its own loopback address, each with a
// logged-in client watching a stream.
#include <gtest/gtest.h>

#include <thread>

#include "SimTestUtil.h"

using namespace devsimtest;

// Runs simulators inside the test process on separate 127.0.0.x addresses and checks that they
// serve clients side by side, end on their own and refuse addresses they must not listen on. In
// the first test each client thread logs in, opens a stream, decodes it and compares it with its
// own instance's configuration. The threads only note their outcome, and the main thread judges it
// after joining them. The refusal tests call Start and the two endpoint parsers directly and look
// at the error text.
TEST(DevSimInstances, EightAtOnce) {
  constexpr int kInstances = 8;
  std::vector<std::unique_ptr<devsim::DevSimServer>> sims;
  for (int i = 0; i < kInstances; ++i) {
    const std::string extra = "[channel 0]\ncolour = #" + std::string(i % 2 ? "C81E1E" : "1EA028") + "\n";
    sims.push_back(StartSim(BaseConfig(i % 2 ? "srp" : "legacy", extra), "127.0.0." + std::to_string(31 + i)));
    ASSERT_TRUE(sims.back());
    EXPECT_EQ(sims.back()->Endpoint().host, "127.0.0." + std::to_string(31 + i));
  }
  // One slot per thread, sized before any thread starts, so the threads write to different
  // elements without a lock. An empty string means success.
  std::vector<std::string> failures(kInstances);
  std::vector<std::thread> clients;
  for (int i = 0; i < kInstances; ++i) {
    // The index is captured by value because the loop changes it while the thread runs.
    clients.emplace_back([&, i] {
      devsim::DevSimServer& sim = *sims[i];
      const uint32_t channel = static_cast<uint32_t>(i % 4);
      uint32_t session = 0;
      // Both connections live until the lambda returns, so the login connection is still open
      // while the stream is read.
      std::unique_ptr<RawClient> main, stream;
      if (i % 2) {
        main = LoginSrp(sim, "admin", "secret1", session);
        uint16_t ack = 0;
        stream = OpenStreamSrp(sim, "admin", "secret1", session, channel, 1, ack);
        if (ack != 0) return void(failures[i] = "open refused " + std::to_string(ack));
      } else {
        main = LoginLegacy(sim, "admin", "secret1", session);
        stream = std::make_unique<RawClient>(sim.Endpoint());
        const Reply r = stream->OpenLive(channel, 1, session);
        if (!r.ok || r.head.AckFlag != 0) return void(failures[i] = "open refused");
      }
      if (session == 0) return void(failures[i] = "login failed");
      StreamCheck s;
      auto got = ReceiveAndDecode(*stream, 12, false, s);
      if (!got) return void(failures[i] = got.message());
      const devsim::ChannelConfig& ch = sim.Config().channels[channel];
      // The last argument is the length of the picture loop in frames: frames per key-frame group
      // times groups per loop.
      auto ok = CheckStream(s, channel, ch.sub, ch.colour, ch.sub.gop * sim.Config().loopGops);
      if (!ok) failures[i] = ok.message();
    });
  }
  // Joined before the slots are read and before the simulators are stopped, since the threads use
  // both by reference.
  for (std::thread& t : clients) t.join();
  for (int i = 0; i < kInstances; ++i) EXPECT_EQ(failures[i], "") << "instance " << i;
  for (auto& sim : sims) sim->Stop();
  for (auto& sim : sims) EXPECT_TRUE(sim->Stopped());
}

TEST(DevSimInstances, LifetimeEndsTheInstance) {
  auto sim = StartSim(BaseConfig("legacy"), "127.0.0.39", 600);
  ASSERT_TRUE(sim);
  uint32_t session = 0;
  auto c = LoginLegacy(*sim, "admin", "secret1", session);
  ASSERT_NE(session, 0u);
  // Nothing here calls Stop, so the instance has to end by itself within the wait.
  EXPECT_TRUE(sim->WaitStopped(5000));
  EXPECT_TRUE(c->WaitClosed(2000));
  RawClient late(sim->Endpoint());
  EXPECT_FALSE(late.Connected());
}

TEST(DevSimInstances, RefusesNonLoopbackAddresses) {
  devsim::DevSimConfig cfg = devsim::DefaultConfig();
  devsim::DevSimOptions opt;
  opt.listen = {"192.168.1.10", 0};
  devsim::DevSimServer sim(cfg, opt);
  std::string error;
  EXPECT_FALSE(sim.Start(error));
  EXPECT_NE(error.find("non-loopback"), std::string::npos) << error;

  devsim::LoopbackEndpoint at;
  for (const char* bad : {"0.0.0.0:1", "localhost:5", "10.0.0.1:80", "::1:80", "127.0.0.1", "127.0.0.1:70000",
                          "127.0.0.1:-1", "128.0.0.1:5"})
    EXPECT_FALSE(devsim::ParseLoopbackEndpoint(bad, at, error)) << bad;
  ASSERT_TRUE(devsim::ParseLoopbackEndpoint("127.1.2.3:0", at, error));
  EXPECT_EQ(at.host, "127.1.2.3");
  EXPECT_EQ(at.port, 0);
}

TEST(DevSimInstances, OtherAddressesOnlyInsideANamedNamespace) {
  // Each refused before anything listens: outside a namespace, with a name
  // that is no namespace's, or with the wildcard address.
  struct Case {
    const char* host;
    const char* netns;
    const char* reason;
  };
  // The last row names a missing namespace too but expects the wildcard reason, so the address has
  // to be judged before the namespace is entered.
  const Case refused[] = {
      {"10.213.0.2", "", "non-loopback"},
      {"10.213.0.2", "../qvsim", "bad network namespace name"},
      {"10.213.0.2", ".qvsim", "bad network namespace name"},
      {"10.213.0.2", "qv-no-such-namespace", "cannot enter network namespace qv-no-such-namespace"},
      {"0.0.0.0", "qv-no-such-namespace", "wildcard"},
  };
  for (const Case& c : refused) {
    devsim::DevSimOptions opt;
    opt.listen = {c.host, 0};
    opt.listenNetns = c.netns;
    devsim::DevSimServer sim(devsim::DefaultConfig(), opt);
    std::string error;
    EXPECT_FALSE(sim.Start(error)) << c.host << " " << c.netns;
    EXPECT_NE(error.find(c.reason), std::string::npos) << c.netns << ": " << error;
  }

  // The program's --listen takes another address only with --listen-netns.
  devsim::LoopbackEndpoint at;
  std::string error;
  for (const char* bad : {"0.0.0.0:1", "localhost:5", "10.0.0.1", "10.0.0.1:70000", "::1:80"})
    EXPECT_FALSE(devsim::ParseNamespaceEndpoint(bad, at, error)) << bad;
  ASSERT_TRUE(devsim::ParseNamespaceEndpoint("10.213.0.2:0", at, error)) << error;
  EXPECT_EQ(at.Text(), "10.213.0.2:0");
}
