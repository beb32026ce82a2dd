// The local link between the P2P broker and the external P2P daemon: a
// 12-byte header and a body of at most 260 bytes per message,
// little-endian, on a loopback TCP connection that the daemon opens.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "sdk/net/msg/SyncSocket.h"

namespace qvnet {

static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "little-endian hosts only");
static_assert(sizeof(void*) == 8, "64-bit hosts only");

constexpr uint16_t kP2PDaemonPort = 59527;
constexpr uint32_t kP2PMaxBodyBytes = 260;

enum P2PDaemonMsgType : uint16_t {
  kP2PMsgKeepAlive = 100,  // daemon -> broker, echoed back unchanged
  kP2PMsgQuit = 101,       // broker -> daemon, no body
  kP2PMsgOpenTunnel = 102, // broker -> daemon: request; daemon -> broker: answer
  kP2PMsgRelease = 103,    // broker -> daemon: the tunnel is no longer wanted
};

// Entry flags of a lookup.
enum P2PLookupFlags : uint32_t {
  kP2PLookupNew = 1,
  kP2PLookupSent = 2,
  kP2PLookupAnswered = 4,
  kP2PLookupReleaseRequested = 8,
};

#pragma pack(push, 1)

struct P2PDaemonMsgHead {
  uint16_t reserved0;
  uint16_t type;
  uint32_t bodyLength;
  uint32_t reserved1;
};

// A connection's request for a tunnel (104 bytes). The requester and callback
// travel as opaque values; the broker never takes them from the daemon.
struct P2PLookupRequest {
  char deviceId[64];      // NUL-terminated, at most 63 characters
  uint16_t devicePort;    // the connection's configured port
  uint8_t p2pType;
  uint8_t zero0[5];
  uint64_t requester;
  uint64_t callback;
  uint8_t zero1[16];
};

// One lookup as the broker keeps it and as it crosses the link (144 bytes).
struct P2PLookupBlock {
  P2PLookupRequest request;
  uint16_t tunnelPort;     // from the daemon's answer
  uint8_t relay;           // from the answer: 0 direct, 1 relayed
  uint8_t reserved0[5];
  uint64_t lookupId;
  uint8_t answerData[16];  // kept from the answer
  uint32_t flags;          // P2PLookupFlags as they stand when sent
  uint8_t reserved1[4];
};

// Second argument of a lookup's result callback (32 bytes).
struct P2PInfo {
  void* requester;
  uint8_t relay;
  uint8_t reserved[23];
};

#pragma pack(pop)

static_assert(sizeof(P2PDaemonMsgHead) == 12);
static_assert(offsetof(P2PDaemonMsgHead, type) == 2);
static_assert(offsetof(P2PDaemonMsgHead, bodyLength) == 4);
static_assert(sizeof(P2PLookupRequest) == 104);
static_assert(offsetof(P2PLookupRequest, devicePort) == 64);
static_assert(offsetof(P2PLookupRequest, p2pType) == 66);
static_assert(offsetof(P2PLookupRequest, requester) == 72);
static_assert(offsetof(P2PLookupRequest, callback) == 80);
static_assert(sizeof(P2PLookupBlock) == 144);
static_assert(offsetof(P2PLookupBlock, tunnelPort) == 104);
static_assert(offsetof(P2PLookupBlock, relay) == 106);
static_assert(offsetof(P2PLookupBlock, lookupId) == 112);
static_assert(offsetof(P2PLookupBlock, answerData) == 120);
static_assert(offsetof(P2PLookupBlock, flags) == 136);
static_assert(sizeof(P2PInfo) == 32);
static_assert(sizeof(P2PDaemonMsgHead) + sizeof(P2PLookupBlock) <= sizeof(P2PDaemonMsgHead) + kP2PMaxBodyBytes);

// Result of a tunnel lookup: the tunnel port (0 = no tunnel) and who asked.
using P2PResultCallback = void (*)(uint16_t port, const P2PInfo* info);

struct P2PDaemonMsg {
  P2PDaemonMsgHead head{};
  std::vector<uint8_t> body;
};

// Sends header and body with one send.
bool SendP2PDaemonMsg(SyncSocket& socket, uint16_t type, const void* body, uint32_t bodyLength);
// Receives one message. A body longer than kP2PMaxBodyBytes is refused: the
// stream can no longer be trusted and the caller ends the link.
bool RecvP2PDaemonMsg(SyncSocket& socket, P2PDaemonMsg& msg);

}  // namespace qvnet
