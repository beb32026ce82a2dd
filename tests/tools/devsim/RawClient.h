// A minimal client for conformance tests: the framing of the device protocol
// (message and pack headers, scrambling, the envelope) from the SDK's message
// library, its own SRP math (TestSrpClient) and its own login, stream and
// frame logic, so the simulator is checked without the SDK's connection code.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "TestSrpClient.h"
#include "devsim/DevSimAddress.h"
#include "sdk/base/QVFrameHead.h"
#include "sdk/net/msg/MsgBuf.h"
#include "sdk/net/msg/QVSyncSocketWrapper.h"

namespace devsimtest {

using namespace qvnet;

struct Reply {
  bool ok = false;  // a message arrived and decoded
  MsgHeadWrap head{};
  std::vector<uint8_t> body;
};

struct Frame {
  QVFrameHead head{};
  std::vector<uint8_t> payload;
  uint32_t packs = 0;
};

struct HandshakeResult {
  Reply hello;
  Reply proof;
  std::string deviceM2;
  bool proofMatches = false;  // the socket now uses the envelope
};

// The standard 80-byte login body.
std::vector<uint8_t> LoginBody(const std::string& user, const std::string& password, uint32_t session = 0,
                               uint32_t flags = 1);
std::vector<uint8_t> OpenLiveBody(uint32_t channel, uint8_t streamType, uint32_t session);
uint32_t SessionOf(const Reply& loginReply);

class RawClient {
 public:
  explicit RawClient(const devsim::LoopbackEndpoint& at);
  bool Connected() const { return m_connected; }
  QVSyncSocketWrapper& Socket() { return m_socket; }

  uint32_t Send(uint16_t type, uint16_t sub, const std::vector<uint8_t>& body, uint8_t coding = 0,
                bool capability = false);
  Reply Receive(uint32_t timeoutMs = 5000);
  Reply Exchange(uint16_t type, uint16_t sub, const std::vector<uint8_t>& body, uint8_t coding = 0,
                 bool capability = false);

  // The probe: a login with its credentials zeroed and the capability block.
  Reply Probe(uint8_t coding = 0);
  // Hello and proof; on a matching device proof the socket uses the envelope.
  HandshakeResult Handshake(const std::string& user, const std::string& password);
  // Probe, handshake and the real login in the envelope; returns the reply
  // of the step that ended it.
  Reply LoginSrp(const std::string& user, const std::string& password);
  Reply LoginPlain(const std::string& user, const std::string& password, uint8_t coding = 0);
  Reply OpenLive(uint32_t channel, uint8_t streamType, uint32_t session, uint8_t coding = 0);

  // Packs reassembled into one frame; false on a socket failure, a broken
  // pack or time-out.
  bool ReceiveFrame(Frame& out, uint32_t timeoutMs = 5000);
  // One pack as it is on the wire, without checks.
  bool ReceiveRawPack(PackHead& head, std::vector<uint8_t>& data, uint32_t timeoutMs = 5000);
  // True when the peer closed the socket (EOF) within timeoutMs, skipping
  // whatever arrives first.
  bool WaitClosed(uint32_t timeoutMs);

 private:
  QVSyncSocketWrapper m_socket;
  bool m_connected = false;
  uint32_t m_seq = 0;
  std::unique_ptr<MsgBuf> m_buf;
  std::unique_ptr<PackBuf> m_pack;
};

}  // namespace devsimtest
