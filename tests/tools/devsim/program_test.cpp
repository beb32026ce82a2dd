// The devsim program as tests and the run command use it: a child process
// that prints its address, takes commands and stops by itself.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <fstream>

#include "SimTestUtil.h"
#include "support/ChildProcess.h"
#include "support/BuildPaths.h"

using namespace devsimtest;

namespace {

// The devsim program with pipes on its standard input and output.
class DevSimChild {
 public:
  bool Start(const std::vector<std::string>& args) {
    std::vector<std::string> argv = {qvtest::BuildPath("QV_DEVSIM")};
    argv.insert(argv.end(), args.begin(), args.end());
    qvtest::ChildIo io;
    io.out = qvtest::ChildOutput::Capture;
    io.stdinPipe = true;
    return m_child.start(argv, io);
  }
  bool ReadLine(std::string& line, uint32_t timeoutMs = 10000) { return m_child.readLine(line, timeoutMs); }
  bool WriteLine(const std::string& line) { return m_child.writeLine(line); }
  // The exit code, or -1 when it did not end in time.
  int WaitExit(uint32_t timeoutMs) { return m_child.waitExit(timeoutMs); }

 private:
  qvtest::ChildProcess m_child;
};

devsim::LoopbackEndpoint EndpointFrom(const std::string& line, const std::string& word) {
  devsim::LoopbackEndpoint at;
  std::string error;
  if (line.rfind(word + " ", 0) == 0) devsim::ParseLoopbackEndpoint(line.substr(word.size() + 1), at, error);
  return at;
}

}  // namespace

TEST(DevSimProgram, ServesTheExampleConfigAndObeysTheControlPort) {
  DevSimChild child;
  ASSERT_TRUE(child.Start({"--config", qvtest::BuildPath("DEVSIM_EXAMPLE_CONFIG"), "--listen", "127.0.0.41:0",
                           "--control", "127.0.0.41:0", "--lifetime-s", "30"}));
  std::string line;
  ASSERT_TRUE(child.ReadLine(line, 60000)) << "no listen line";  // encoding first; CI may be busy
  const devsim::LoopbackEndpoint at = EndpointFrom(line, "listen");
  ASSERT_EQ(at.host, "127.0.0.41") << line;
  ASSERT_NE(at.port, 0);
  ASSERT_TRUE(child.ReadLine(line));
  const devsim::LoopbackEndpoint control = EndpointFrom(line, "control");
  ASSERT_NE(control.port, 0) << line;

  // The example device speaks SRP and streams channel 1 in its own colour.
  RawClient main(at);
  const Reply login = main.LoginSrp("admin", "admin123");
  ASSERT_TRUE(login.ok);
  ASSERT_EQ(login.head.AckFlag, 0);
  const uint32_t session = SessionOf(login);
  RawClient stream(at);
  ASSERT_TRUE(stream.Handshake("admin", "admin123").proofMatches);
  const Reply open = stream.OpenLive(1, 1, session);
  ASSERT_TRUE(open.ok);
  EXPECT_EQ(open.head.AckFlag, 0);
  StreamCheck s;
  ASSERT_TRUE(ReceiveAndDecode(stream, 5, false, s));
  devsim::DevSimConfig cfg;
  std::string error;
  ASSERT_TRUE(devsim::LoadConfigFile(qvtest::BuildPath("DEVSIM_EXAMPLE_CONFIG"), cfg, error)) << error;
  EXPECT_TRUE(CheckStream(s, 1, cfg.channels[1].sub, cfg.channels[1].colour, cfg.channels[1].sub.gop * cfg.loopGops));

  // Commands over the control port, then quit.
  RawClient ctl(control);
  ASSERT_TRUE(ctl.Connected());
  const std::string cmds = "status\nlog\nquit\n";
  ASSERT_EQ(send(ctl.Socket().Fd(), cmds.data(), cmds.size(), MSG_NOSIGNAL), static_cast<ssize_t>(cmds.size()));
  std::string replies;
  char buf[4096];
  for (;;) {
    ctl.Socket().SetRecvTimeoutMs(5000);
    const ssize_t n = recv(ctl.Socket().Fd(), buf, sizeof buf, 0);
    if (n <= 0) break;
    replies.append(buf, static_cast<size_t>(n));
  }
  EXPECT_EQ(replies.rfind("ok mains=1 streams=1 port=" + std::to_string(at.port) + "\n", 0), 0u) << replies;
  EXPECT_NE(replies.find("main type=31 sub=0"), std::string::npos) << replies;
  EXPECT_NE(replies.find("type=71"), std::string::npos) << replies;
  EXPECT_EQ(replies.find("admin123"), std::string::npos) << "a password in the log";
  EXPECT_EQ(child.WaitExit(10000), 0);
}

TEST(DevSimProgram, StandardInputControlAndLifetime) {
  DevSimChild child;
  ASSERT_TRUE(child.Start({"--listen", "127.0.0.42:0", "--control", "stdin", "--lifetime-s", "3"}));
  std::string line;
  ASSERT_TRUE(child.ReadLine(line, 60000));
  EXPECT_EQ(EndpointFrom(line, "listen").host, "127.0.0.42") << line;
  ASSERT_TRUE(child.WriteLine("status"));
  ASSERT_TRUE(child.ReadLine(line));
  EXPECT_EQ(line.rfind("ok mains=0 streams=0", 0), 0u) << line;
  // No quit: the lifetime ends it.
  EXPECT_EQ(child.WaitExit(30000), 0);
}

TEST(DevSimProgram, RefusesBadArguments) {
  const std::vector<std::vector<std::string>> cases = {
      {"--listen", "192.168.0.2:0"}, {"--listen", "localhost:0"}, {"--control", "10.1.1.1:9"},
      {"--lifetime-s", "0"},         {"--config", "/nonexistent/devsim.ini"}, {"--bogus"},
      // A namespace widens --listen to its addresses, never to the wildcard.
      {"--listen-netns", "qv-no-such-namespace", "--listen", "0.0.0.0:0"},
  };
  for (const auto& args : cases) {
    DevSimChild child;
    ASSERT_TRUE(child.Start(args));
    std::string line;
    EXPECT_FALSE(child.ReadLine(line, 3000)) << args[0] << ": " << line;
    EXPECT_EQ(child.WaitExit(5000), 2) << args[0];
  }
}
