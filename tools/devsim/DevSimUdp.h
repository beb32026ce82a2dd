// The simulator's UDP side, on the same loopback address and port as its TCP
// listener. A client asks it for a stream token (MsgType 81; first the SRP
// handshake in datagrams when the client's connection uses the envelope),
// binds the token to a channel's stream on its logged-in connection (MsgType
// 82, answered with a stream id) and closes that stream there (MsgType 83).
// The stream's packs go out as one datagram each to the address that asked
// for the token.
#pragma once

#include <netinet/in.h>

#include <array>
#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "devsim/DevSimAddress.h"
#include "devsim/DevSimConfig.h"
#include "devsim/DevSimLiveStream.h"
#include "sdk/net/msg/MsgBuf.h"
#include "sdk/net/msg/MsgEnvelope.h"

namespace devsim {

using namespace qvnet;

class DevSimCore;
class DevSrpServer;
class Link;

constexpr size_t kUdpTokenBytes = 64;

class UdpEndpoint {
 public:
  explicit UdpEndpoint(DevSimCore& core);
  ~UdpEndpoint();
  UdpEndpoint(const UdpEndpoint&) = delete;
  UdpEndpoint& operator=(const UdpEndpoint&) = delete;

  // Binds to the address and (non-zero) port, inside the network namespace
  // when one is named (DevSimAddress.h); false with a reason.
  bool Bind(const LoopbackEndpoint& at, const std::string& netns, std::string& error);
  void Start(int wakeFd);
  // Ends every stream and thread; returns when all have ended.
  void Stop();

  // On a login's connection. MsgType 82: the AckFlag to answer with, and the
  // new stream's id when it is 0.
  uint16_t BindStream(Link& login, const MsgBuf& msg, uint32_t& streamId);
  // MsgType 83: ends the login's UDP stream with that id, if there is one.
  void CloseStream(const Link& login, uint32_t streamId);

 private:
  struct Peer;
  struct Token {
    sockaddr_in peer{};
    bool sealed = false;              // asked for inside the envelope
    const UserConfig* user = nullptr; // the account its handshake proved
    uint64_t issuedMs = 0;
  };
  struct StreamThread;

  void Loop();
  void Serve(const sockaddr_in& from, const uint8_t* datagram, size_t size);
  void HandleHello(Peer& peer, const sockaddr_in& from, const MsgBuf& msg);
  void HandleProof(Peer& peer, const sockaddr_in& from, const MsgBuf& msg);
  void HandleToken(Peer& peer, const sockaddr_in& from, const MsgBuf& msg, bool sealed, uint8_t coding);
  // A reply in the coding the request came in: plain, scrambled (from byte
  // 0, as datagrams are) or sealed with the peer's key.
  void Reply(Peer& peer, const sockaddr_in& to, const MsgHeadWrap& request, uint16_t ack,
             const std::vector<uint8_t>& body, bool sealed, uint8_t coding);
  void SendDatagram(const sockaddr_in& to, const std::vector<uint8_t>& bytes);
  void ReapFinished();

  DevSimCore& m_core;
  int m_fd = -1;
  int m_wakeFd = -1;
  std::thread m_thread;

  std::mutex m_mutex;  // peers, tokens and streams
  std::map<uint64_t, std::unique_ptr<Peer>> m_peers;
  std::map<std::array<uint8_t, kUdpTokenBytes>, Token> m_tokens;
  std::list<StreamThread> m_streams;
  bool m_stopping = false;
};

}  // namespace devsim
