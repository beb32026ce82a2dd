/*
 * Sends new network settings to a device over UDP and reports whether some exchange was accepted.
 * SetNewDevInfo builds the message bodies once and starts a thread for each pair of local address
 * and body. Each thread runs Exchange on its own socket, so a silent interface does not hold up
 * the others. The threads share the bodies read-only and the atomic count of acceptances.
 */
#include "sdk/net/lan/LanNetSetup.h"

#include <sys/socket.h>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "sdk/base/QvClock.h"
#include "sdk/base/QvTimeScale.h"
#include "sdk/net/msg/NetLog.h"
#include "sdk/net/lan/LanLocalAddresses.h"
#include "sdk/net/lan/LanMsg.h"
#include "sdk/net/msg/SyncSocket.h"

namespace qvnet {

namespace {

constexpr uint32_t kPointSendTimeoutMs = 3000;
constexpr uint32_t kPointRecvTimeoutMs = 6000;
constexpr uint32_t kBroadcastSendTimeoutMs = 2000;
constexpr uint32_t kBroadcastRecvTimeoutMs = 4000;
constexpr char kBroadcastText[] = "255.255.255.255";

std::string DottedOf(const uint8_t (&ip)[4]) {
  char text[16];
  std::snprintf(text, sizeof text, "%u.%u.%u.%u", ip[0], ip[1], ip[2], ip[3]);
  return text;
}

// One exchange from one local address: true when the device accepted.
bool Exchange(const QVNetNewDevInfo& info, const std::string& localAddress, uint16_t msgType,
              const std::vector<uint8_t>& body) {
  const bool pointToPoint = info.pointToPoint != 0;
  const std::string target = pointToPoint ? DottedOf(info.currentIp) : kBroadcastText;
  SyncSocket socket;
  // Bound to this exchange's local address, so that a broadcast leaves
  // through that address's interface.
  if (!socket.Socket(target.c_str(), LanDevicePort(), QVTransport::Udp) || !socket.Bind(localAddress.c_str(), 0))
    return false;
  // The system refuses to send to the broadcast address without this option.
  if (!pointToPoint && !socket.SetSockOpt(SO_BROADCAST, 1)) return false;
  const uint32_t recvTimeoutMs = QvScaledMs(pointToPoint ? kPointRecvTimeoutMs : kBroadcastRecvTimeoutMs);
  socket.SetSendTimeoutMs(QvScaledMs(pointToPoint ? kPointSendTimeoutMs : kBroadcastSendTimeoutMs));
  socket.SetRecvTimeoutMs(recvTimeoutMs);

  const MsgHeadWrap request = LanRequestHead(msgType, static_cast<uint32_t>(body.size()));
  std::vector<uint8_t> message(sizeof request + body.size());
  std::memcpy(message.data(), &request, sizeof request);
  std::memcpy(message.data() + sizeof request, body.data(), body.size());
  if (QVNetLogEnabled(gEnableBroadcastStatus))
    QVNetWriteLog("set dev info type=%u from %s to %s\n", unsigned(msgType), localAddress.c_str(), target.c_str());
  if (!socket.SendTo(message.data(), message.size())) return false;

  // Replies until one accepts or rejects, a receive fails, or the receive
  // time-out has passed since the send (a busy network cannot keep it open).
  const uint64_t sentMs = QvClockNowMs();
  std::vector<uint8_t> datagram(kDatagramBytes);
  // The limit is tested between receives only. A receive begun just before it may wait its own
  // full time-out, so a broadcast exchange can take nearly 8 seconds instead of 4.
  while (QvClockNowMs() - sentMs < recvTimeoutMs) {
    size_t size = datagram.size();
    if (!socket.RecvFrom(datagram.data(), &size)) break;
    uint16_t ack = 0;
    // The first matching reply decides, and a non-zero ack ends the exchange as a rejection; other
    // datagrams are passed over.
    if (TakeSetupReply(datagram.data(), size, request, info.matchText, &ack)) return ack == 0;
  }
  return false;
}

}  // namespace

// Returns 1 as soon as one acceptance is counted among all exchanges, but only after every thread
// has ended.
int SetNewDevInfo(const QVNetNewDevInfo& info) {
  const auto* p = reinterpret_cast<const uint8_t*>(&info);
  const std::vector<uint8_t> body(p, p + sizeof info);
  std::vector<uint8_t> oldBody;
  if (NeedsOldSettingsBody(info)) oldBody = OldSettingsBody(info);

  std::atomic<int> accepted{0};
  std::vector<std::thread> threads;
  const auto start = [&](const std::string& local, uint16_t msgType, const std::vector<uint8_t>& b) {
    try {
      // info and the body are captured by reference and must outlive the thread, which the joins
      // below ensure. The local address is copied because the list it comes from is gone after the
      // loop.
      threads.emplace_back([&accepted, &info, local, msgType, &b] {
        if (Exchange(info, local, msgType, b)) ++accepted;
      });
    } catch (const std::system_error&) {
      // A thread that cannot start counts as a failed exchange.
    }
  };
  for (const std::string& local : LanLocalAddresses()) {
    start(local, kMsgTypeSetNetwork, body);
    // An empty oldBody means the older form is not needed, so that address gets one exchange
    // instead of two.
    if (!oldBody.empty()) start(local, kMsgTypeSetNetworkOld, oldBody);
  }
  for (std::thread& t : threads) t.join();
  return accepted > 0 ? 1 : 0;
}

}  // namespace qvnet
