// The device's LAN responder: a UDP socket (port 9333 on a real device)
// answering search messages with a description of the device and taking new
// network settings (MsgType 13, or the older 12). It binds a loopback
// address, or, with a network namespace named, the wildcard address inside
// that namespace (which must not be the one the simulator runs in), so that
// broadcasts there reach it and nothing outside does.
#pragma once

#include <netinet/in.h>

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "sdk/net/msg/MsgHead.h"

namespace devsim {

using namespace qvnet;

class DevSimCore;

// The settings a search reports (the configured ones until a change).
struct LanState {
  std::string ip, netmask, gateway, dns1, dns2;
  uint32_t mediaPort = 0;
  uint32_t webPort = 80;
  uint8_t netMode = 2;
};

// One accepted change of the network settings.
struct LanChange {
  uint16_t msgType = 0;  // 13, or 12 for the older body
  std::string user;
  LanState settings;          // as they are after the change
  std::vector<uint8_t> body;  // the request body as received
};

constexpr size_t kSearchReplyBytes = 448;

class LanResponder {
 public:
  explicit LanResponder(DevSimCore& core);
  ~LanResponder();
  LanResponder(const LanResponder&) = delete;
  LanResponder& operator=(const LanResponder&) = delete;

  // Binds host:port (127.0.0.0/8 only), or 0.0.0.0:port inside the network
  // namespace `netns` (a name under /run/netns) when one is given.
  bool Start(const std::string& host, uint16_t port, const std::string& netns, std::string& error);
  void Stop();

  LanState State() const;
  std::vector<LanChange> Changes() const;
  uint64_t SearchesAnswered() const { return m_searches.load(); }

 private:
  void Loop();
  void Serve(const sockaddr_in& from, const uint8_t* datagram, size_t size);
  void ServeSettings(const sockaddr_in& from, const MsgHeadWrap& head, const uint8_t* body);
  void Reply(const sockaddr_in& to, const MsgHeadWrap& request, uint16_t ack, const std::vector<uint8_t>& body);
  std::vector<uint8_t> SearchReply() const;

  DevSimCore& m_core;
  int m_fd = -1;
  int m_wakeFd = -1;
  std::thread m_thread;
  std::atomic<uint64_t> m_searches{0};
  mutable std::mutex m_mutex;
  LanState m_state;
  std::vector<LanChange> m_changes;
};

// Search message types by the client's device type (1 -> 618, 2 -> 11,
// 3 -> 620, 4 -> 623, 5 -> 11, 6 -> 625, 7 -> 628); the responder answers
// all of them.
bool IsLanSearchType(uint16_t msgType);

}  // namespace devsim
