// A scripted device on one end of a socket pair: it speaks through the same
// framing code as the client and answers the login handshake with the
// simulator's own SRP server code, so a wrong client computation fails.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "sdk/net/msg/MsgBuf.h"
#include "sdk/net/msg/QVSyncSocketWrapper.h"

namespace msgtest {

using namespace qvnet;

struct ReceivedMsg {
  MsgHeadWrap head;
  std::vector<uint8_t> payload;
};

enum class DeviceFault {
  None,
  LowerCaseProof,   // sends M2 in lower case
  BNotBelowN,       // sends N as B
  BZero,            // sends 0 as B
};

struct DeviceLoginScript {
  bool expectProbe = true;                // false: the socket starts with the hello
  uint16_t probeAck = kAckSrpRequired;    // reply to the probe
  uint16_t helloAck = 0;                  // non-zero: refuse the hello with it
  uint16_t proofAck = 0;                  // non-zero: refuse the proof with it
  uint16_t finalAck = 0;                  // reply to the message sent in the envelope
  DeviceFault fault = DeviceFault::None;
  std::vector<uint8_t> finalPayload;
};

class TestDevice {
 public:
  TestDevice(int fd, std::string user, std::string password);
  ~TestDevice();

  // Runs the device side of a login on its own thread.
  void StartLogin(const DeviceLoginScript& script);
  // Receives count messages and answers each with its payload reversed,
  // header coding bits replyCoding, on its own thread.
  void StartEcho(int count, uint8_t replyCoding);
  void Join();

  QVSyncSocketWrapper& Socket() { return m_socket; }
  const std::vector<ReceivedMsg>& Received() const { return m_received; }
  bool HandshakeDone() const { return m_handshakeDone; }
  const MsgEnvelopeKey& Key() const { return m_key; }

 private:
  void RunLogin(DeviceLoginScript script);
  bool Receive(MsgBuf& msg);
  bool Reply(const MsgHeadWrap& request, uint16_t ack, const std::vector<uint8_t>& body, uint8_t coding = 0);

  QVSyncSocketWrapper m_socket;
  std::string m_user;
  std::string m_password;
  std::thread m_thread;
  std::vector<ReceivedMsg> m_received;
  bool m_handshakeDone = false;
  MsgEnvelopeKey m_key;
};

}  // namespace msgtest
