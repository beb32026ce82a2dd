#include "sdk/net/lan/LanMsg.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <string>
#include <unordered_set>
#include <utility>

#include "sdk/net/conn/ConnSeq.h"

namespace qvnet {

namespace {

std::atomic<uint16_t> gDevicePort{0};  // 0: the protocol's port

template <size_t N>
void Terminate(char (&field)[N]) {
  field[N - 1] = '\0';
}

// The fields both settings records have alike: match text, the six
// addresses, network mode and the two device-defined bytes.
template <class To, class From>
void CopyCommonSettings(To& to, const From& from) {
  std::memcpy(to.matchText, from.matchText, sizeof to.matchText);
  for (auto [t, f] : {std::pair{to.currentIp, from.currentIp},
                      {to.newIp, from.newIp},
                      {to.netmask, from.netmask},
                      {to.gateway, from.gateway},
                      {to.dns1, from.dns1},
                      {to.dns2, from.dns2}})
    std::memcpy(t, f, 4);
  to.netMode = from.netMode;
  to.flag225 = from.flag225;
  to.flag226 = from.flag226;
  to.devType = from.devType;
}

// The body of a plain message datagram that answers `request`, or null.
const uint8_t* MatchingBody(const uint8_t* datagram, size_t size, const MsgHeadWrap& request, MsgHeadWrap& head,
                            uint32_t& bodyBytes) {
  if (datagram == nullptr || size < sizeof head) return nullptr;
  std::memcpy(&head, datagram, sizeof head);
  const size_t ext = head.ExtensionBytes();
  if (head.Coding() != 0 || size < sizeof head + ext || head.MsgSize != size - sizeof head - ext) return nullptr;
  if (head.MsgType != request.MsgType || head.MsgSubType != request.MsgSubType || head.Seq != request.Seq)
    return nullptr;
  bodyBytes = head.MsgSize;
  return datagram + sizeof head + ext;
}

}  // namespace

uint16_t LanDevicePort() {
  const uint16_t port = gDevicePort.load();
  return port != 0 ? port : kLanDevicePort;
}

void LanSetDevicePortForTest(uint16_t port) { gDevicePort.store(port); }

uint16_t SearchMsgTypeOf(uint8_t devType) {
  switch (devType) {
    case 1:
      return 618;
    case 3:
      return 620;
    case 4:
      return 623;
    case 6:
      return 625;
    case 7:
      return 628;
    default:
      return 11;  // 2, 5 and any other value
  }
}

MsgHeadWrap LanRequestHead(uint16_t msgType, uint32_t msgSize) {
  MsgHeadWrap head{};
  head.MsgType = msgType;
  head.MsgSize = msgSize;
  head.Seq = QVNetNextSeq();
  return head;
}

bool TakeSearchReply(const uint8_t* datagram, size_t size, const MsgHeadWrap& request, SearchDevRsp& out) {
  MsgHeadWrap head;
  uint32_t bodyBytes = 0;
  const uint8_t* body = MatchingBody(datagram, size, request, head, bodyBytes);
  // A bare head is the query itself, not a device: a search socket that the
  // system bound to the very port it asks on receives its own query.
  if (body == nullptr || bodyBytes == 0) return false;
  std::memset(&out, 0, sizeof out);
  std::memcpy(&out, body, std::min<size_t>(bodyBytes, sizeof out));
  // Texts are read as C strings later: none may run into the next field.
  Terminate(out.ip);
  Terminate(out.netmask);
  Terminate(out.gateway);
  Terminate(out.dns1);
  Terminate(out.dns2);
  Terminate(out.devTypeText);
  Terminate(out.version);
  Terminate(out.name);
  Terminate(out.mac);
  Terminate(out.p2pId);
  return true;
}

bool TakeSetupReply(const uint8_t* datagram, size_t size, const MsgHeadWrap& request, const char* matchText,
                    uint16_t* ack) {
  MsgHeadWrap head;
  uint32_t bodyBytes = 0;
  const uint8_t* body = MatchingBody(datagram, size, request, head, bodyBytes);
  if (body == nullptr) return false;
  const size_t n = strnlen(matchText, kMatchTextBytes);
  if (bodyBytes < n || std::memcmp(body, matchText, n) != 0) return false;
  *ack = head.AckFlag;
  return true;
}

std::vector<uint8_t> OldSettingsBody(const QVNetNewDevInfo& info) {
  QVNetNewDevInfoLegacy old{};
  CopyCommonSettings(old, info);
  // The first characters of the longer texts, the ports cut to 16 bits.
  std::memcpy(old.userName, info.userName, sizeof old.userName);
  std::memcpy(old.password, info.password, sizeof old.password);
  std::memcpy(old.mac, info.mac, sizeof old.mac);
  old.mediaPort = static_cast<uint16_t>(info.mediaPort);
  old.webPort = static_cast<uint16_t>(info.webPort);
  const auto* p = reinterpret_cast<const uint8_t*>(&old);
  return std::vector<uint8_t>(p, p + sizeof old);
}

QVNetNewDevInfo NewDevInfoFromLegacy(const QVNetNewDevInfoLegacy& old) {
  QVNetNewDevInfo info{};
  CopyCommonSettings(info, old);
  std::memcpy(info.userName, old.userName, sizeof old.userName);
  std::memcpy(info.password, old.password, sizeof old.password);
  std::memcpy(info.mac, old.mac, sizeof old.mac);
  info.mediaPort = old.mediaPort;
  info.webPort = old.webPort;
  return info;
}

bool NeedsOldSettingsBody(const QVNetNewDevInfo& info) {
  return strnlen(info.userName, sizeof info.userName) < sizeof(QVNetNewDevInfoLegacy::userName) ||
         strnlen(info.password, sizeof info.password) < sizeof(QVNetNewDevInfoLegacy::password);
}

std::vector<LanRangeJob> SplitSearchRange(uint32_t first, uint32_t last) {
  std::vector<LanRangeJob> jobs;
  if (last < first) return jobs;
  const uint64_t total = std::min<uint64_t>(uint64_t(last) - first + 1, kMaxRangeAddresses);
  for (uint64_t done = 0; done < total; done += kRangeJobAddresses) {
    LanRangeJob job;
    job.first = static_cast<uint32_t>(first + done);
    job.count = static_cast<uint32_t>(std::min<uint64_t>(kRangeJobAddresses, total - done));
    jobs.push_back(job);
  }
  return jobs;
}

bool SkippedInRange(uint32_t address) {
  const uint32_t last = address & 0xFF;
  return last == 0 || last == 1 || last == 255;
}

std::vector<SearchDevRsp> DistinctByMac(const std::vector<SearchDevRsp>& records) {
  // A set, not a scan of what is kept: a chatty network must not make the
  // delivery quadratic in the replies.
  std::unordered_set<std::string> seen;
  std::vector<SearchDevRsp> out;
  for (const SearchDevRsp& r : records)
    if (seen.insert(std::string(r.mac, strnlen(r.mac, sizeof r.mac))).second) out.push_back(r);
  return out;
}

}  // namespace qvnet
