// A stand-in for the external P2P daemon, for tests and demos: it connects
// to the broker's loopback port, sends keep-alives, and answers each tunnel
// request for a known device identifier by opening a loopback port that
// forwards every connection to the device's address (a simulator). It
// reaches nothing but loopback addresses.
//
// Tests run it in-process (StubDaemon) or as the program p2pstub, which the
// broker starts in place of QVP2PDaemon (README.md).
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "sdk/net/p2p/P2PDaemonLink.h"

namespace p2pstub {

using namespace qvnet;

struct TunnelTarget {
  std::string host = "127.0.0.1";  // loopback only
  uint16_t port = 0;               // 0: the device port of the request
  uint8_t relay = 0;               // reported in the answer
};

struct StubOptions {
  std::string brokerHost = "127.0.0.1";
  uint16_t brokerPort = kP2PDaemonPort;
  std::map<std::string, TunnelTarget> targets;  // by device identifier
  uint32_t keepAliveMs = 2000;
  uint32_t connectWaitMs = 5000;  // how long to keep trying to reach the broker
  uint32_t lifetimeMs = 600000;   // ends by itself after this
  bool answerLookups = true;      // false: requests are recorded, never answered
};

// Parses "ID=HOST:PORT[,relay]" (PORT may be 0); false unless HOST is a
// numeric address in 127.0.0.0/8.
bool ParseTarget(const std::string& text, std::string& id, TunnelTarget& target, std::string& error);

class StubDaemon {
 public:
  explicit StubDaemon(StubOptions options);
  ~StubDaemon();
  StubDaemon(const StubDaemon&) = delete;
  StubDaemon& operator=(const StubDaemon&) = delete;

  // Connects to the broker (retrying for connectWaitMs) and starts serving.
  bool Start(std::string& error);
  // Closes the link, every tunnel and forwarded connection; joins all threads.
  void Stop();
  // True once the daemon has ended: quit received, the broker closed the
  // link, Stop, or its lifetime ran out.
  bool WaitEnded(uint32_t timeoutMs);
  bool Ended() const { return m_ended.load(); }

  // Observations.
  bool QuitReceived() const { return m_quit.load(); }
  uint32_t KeepAliveEchoes() const { return m_echoes.load(); }
  // True while every echo carried the keep-alive it answers, in order.
  bool EchoesMatched() const { return m_echoMatched.load(); }
  std::vector<P2PLookupBlock> Requests() const;
  std::vector<uint64_t> Releases() const;
  size_t OpenTunnels() const;
  uint64_t ForwardedConnections() const { return m_forwarded.load(); }
  bool WaitForRequests(size_t count, uint32_t timeoutMs) const;
  bool WaitForReleases(size_t count, uint32_t timeoutMs) const;

  // Test control.
  // Answers a recorded request by hand (answerLookups false).
  bool Answer(uint64_t lookupId, uint16_t tunnelPort, uint8_t relay);
  // Sends any message, to test the broker's handling of odd input.
  bool SendRaw(uint16_t type, const void* body, uint32_t length);
  // Stops sending keep-alives (the broker drops a silent daemon).
  void GoSilent() { m_silent = true; }
  // Closes the link to the broker as a crashing daemon would.
  void Disconnect();

 private:
  struct Tunnel;
  void ReadLoop();
  void KeepAliveLoop();
  bool SendMsg(uint16_t type, const void* body, uint32_t length);
  void OpenTunnelFor(const P2PLookupBlock& request);
  void CloseTunnel(uint64_t lookupId);
  void MarkEnded();

  const StubOptions m_options;
  int m_fd = -1;
  std::mutex m_sendLock;
  std::thread m_reader;
  std::thread m_keepAlive;
  std::atomic<bool> m_stopping{false};
  std::atomic<bool> m_silent{false};
  std::atomic<bool> m_quit{false};
  std::atomic<bool> m_ended{false};
  std::atomic<uint32_t> m_echoes{0};
  std::atomic<bool> m_echoMatched{true};
  std::atomic<uint64_t> m_forwarded{0};

  mutable std::mutex m_lock;
  mutable std::condition_variable m_cond;
  std::vector<P2PLookupBlock> m_requests;
  std::vector<uint64_t> m_releases;
  std::map<uint64_t, std::shared_ptr<Tunnel>> m_tunnels;
};

}  // namespace p2pstub
