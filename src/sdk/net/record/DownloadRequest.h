// The download request (MsgType 131 for recordings, 406 for pictures) that
// both download sessions send on their session socket: a head of 24 bytes
// (u32 24, session value, channel, two bytes of the session's choosing at
// 12 and 13, a word at 20) or of 12 bytes (u32 12, session value, channel),
// followed by the items still to be fetched.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "sdk/net/conn/ConnSessionSocket.h"

namespace qvnet {

struct DownloadRequestHead {
  bool longHead = true;
  uint32_t sessionValue = 0;
  uint32_t channel = 0;
  uint8_t byte12 = 0;  // the new session: stream type; the older one: its long-head flag
  uint8_t byte13 = 0;  // the new session: 1 for 48-byte items by file
  uint32_t word20 = 0;
};

constexpr uint32_t kDownloadLongHeadBytes = 24;
constexpr uint32_t kDownloadShortHeadBytes = 12;

// The head, then `itemBytes` bytes of items.
std::vector<uint8_t> BuildDownloadRequest(const DownloadRequestHead& head, const uint8_t* items, size_t itemBytes);

// The status code of a refused download request, or 0 when the AckFlag has
// no meaning of its own (the request is then tried again).
uint32_t DownloadRefusalCode(uint16_t ackFlag);

// The download socket: send time-out 3 s, receive time-out 5 s, 1 MiB of
// receive buffer, 5 s to connect.
SessionSocketOptions DownloadSocketOptions();

}  // namespace qvnet
