// The messages of LAN device search and network setup over UDP: search
// message types, the reading of replies (datagrams from any host on the
// network, so every length is checked against what arrived), the older
// settings body, and the split of an address range into search jobs.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "sdk/net/QVNet.h"
#include "sdk/net/msg/MsgHead.h"

namespace qvnet {

constexpr uint16_t kLanDevicePort = 9333;
constexpr uint32_t kOldSettingsBytes = 116;
constexpr size_t kMatchTextBytes = 16;
constexpr uint32_t kRangeJobAddresses = 10;
// A receive buffer that holds any UDP datagram whole.
constexpr size_t kDatagramBytes = 65536;
// The most addresses one range search covers: a larger range is cut to its
// first addresses, so that a typing error cannot start a task per address
// of the whole address space.
constexpr uint32_t kMaxRangeAddresses = 1024;

// The port devices listen on (9333; tests may move it to a free port).
uint16_t LanDevicePort();
void LanSetDevicePortForTest(uint16_t port);

// Search message type by the caller's device type.
uint16_t SearchMsgTypeOf(uint8_t devType);

// The request header of a search or setup: coding 0, sub-type 0, a fresh Seq.
MsgHeadWrap LanRequestHead(uint16_t msgType, uint32_t msgSize);

// A search reply datagram: a plain message whose MsgType, MsgSubType and Seq
// equal the request's and whose size is what its header declares. Its body
// (at most 448 bytes) goes into a zeroed record whose text fields are then
// cut to end with a NUL within their fields. False for anything else.
bool TakeSearchReply(const uint8_t* datagram, size_t size, const MsgHeadWrap& request, SearchDevRsp& out);

// A setup reply datagram: matches the request as above and its body begins
// with the match text (compared over the text's length, at most 16
// characters). True with the reply's AckFlag in *ack.
bool TakeSetupReply(const uint8_t* datagram, size_t size, const MsgHeadWrap& request, const char* matchText,
                    uint16_t* ack);

// The older 116-byte settings body (MsgType 12) built from the 744-byte record.
std::vector<uint8_t> OldSettingsBody(const QVNetNewDevInfo& info);
// The 744-byte record from the older one (never point to point).
QVNetNewDevInfo NewDevInfoFromLegacy(const QVNetNewDevInfoLegacy& legacy);
// Whether the older body goes out too: a user name shorter than 10 or a
// password shorter than 14 characters fits it.
bool NeedsOldSettingsBody(const QVNetNewDevInfo& info);

// Consecutive addresses (host byte order) searched by one job.
struct LanRangeJob {
  uint32_t first = 0;
  uint32_t count = 0;
};
// Jobs of 10 addresses (the last takes the rest) from first to last
// inclusive, at most kMaxRangeAddresses in all; none when last < first.
std::vector<LanRangeJob> SplitSearchRange(uint32_t first, uint32_t last);
// Addresses a range job skips: last octet 0, 1 or 255.
bool SkippedInRange(uint32_t address);

// Keeps the first record of every MAC text, in order.
std::vector<SearchDevRsp> DistinctByMac(const std::vector<SearchDevRsp>& records);

}  // namespace qvnet
