/*
 * Serves the device's LAN protocol over one UDP socket on a thread of its own. Start binds the
 * socket and launches Loop, which hands datagrams to Serve; Serve drops malformed ones, logs the
 * rest, applies the armed faults and then answers a search or passes a settings body to
 * ServeSettings. Accepted settings go into m_state, which later searches report and other threads
 * read under m_mutex. Stop wakes the thread through an eventfd and joins it.
 */
#include "devsim/DevSimLan.h"

#include <arpa/inet.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "devsim/DevSimAddress.h"
#include "devsim/DevSimCore.h"
#include "devsim/DevSimDatagram.h"
#include "devsim/DevSimFieldText.h"
#include "devsim/DevSimServices.h"
#include "sdk/base/ByteOrder.h"

namespace devsim {
namespace {

constexpr size_t kSettingsBytes = 744;
constexpr size_t kOldSettingsBytes = 116;
constexpr size_t kMatchTextBytes = 16;

// Where the fields of the two settings bodies lie.
struct SettingsLayout {
  // Offsets count from the start of the body, and the members ending in Bytes are field sizes. The
  // two tables below fill the members by position, so a new or moved member must be matched in
  // both.
  size_t user, userBytes, password, passwordBytes, currentIp, newIp, netmask, gateway, dns1, dns2;
  size_t mediaPort, webPort, portBytes, netMode, mac, macBytes;
};
constexpr SettingsLayout kLayout13{16, 64, 80, 64, 144, 148, 152, 156, 160, 164, 216, 220, 4, 224, 168, 40};
// The MAC field ends exactly where the body does: 80 + 36 = 116, kOldSettingsBytes.
constexpr SettingsLayout kLayout12{16, 10, 26, 14, 40, 44, 48, 52, 56, 60, 64, 66, 2, 68, 80, 36};

std::string Dotted(const uint8_t* p) {
  return std::to_string(p[0]) + "." + std::to_string(p[1]) + "." + std::to_string(p[2]) + "." + std::to_string(p[3]);
}

// A field of `bytes` holds the first `bytes` characters of a longer value.
bool FieldMatches(const std::string& field, const std::string& actual, size_t bytes) {
  // In the older body's 10-byte user field, the name "administrator" is compared as "administra";
  // a name shorter than the field must match whole.
  return actual.size() < bytes ? field == actual : field == actual.substr(0, bytes);
}

// Passwords of settings bodies never reach the log.
void MaskPassword(uint16_t msgType, std::vector<uint8_t>& body) {
  const SettingsLayout* l = msgType == kMsgTypeSetNetwork      ? &kLayout13
                            : msgType == kMsgTypeSetNetworkOld ? &kLayout12
                                                               : nullptr;
  if (!l) return;
  // This runs before the body size is checked, so the loop also stops at the end of a short body.
  // Zero bytes stay zero, so padding still shows as padding.
  for (size_t i = l->password; i < l->password + l->passwordBytes && i < body.size(); ++i)
    if (body[i] != 0) body[i] = '*';
}

// A UDP socket bound to 0.0.0.0:port inside the network namespace, so that
// broadcasts there reach it; -1 with a reason on failure.
int BindInNamespace(const std::string& netns, uint16_t port, std::string& error) {
  int fd = -1;
  const bool joined = InNetworkNamespace(netns, [&] {
    // A socket stays in the namespace it was created in, so the descriptor goes on working there
    // after the call returns.
    fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    sockaddr_in sa{};
    sa.sin_family = AF_INET;
    sa.sin_port = htons(port);
    const int one = 1;
    if (fd >= 0) setsockopt(fd, SOL_SOCKET, SO_BROADCAST, &one, sizeof one);
    if (fd < 0 || bind(fd, reinterpret_cast<sockaddr*>(&sa), sizeof sa) != 0) {
      error = "cannot bind UDP 0.0.0.0:" + std::to_string(port) + " in " + netns + ": " + std::strerror(errno);
      if (fd >= 0) close(fd);
      fd = -1;
    }
  }, error);
  return joined ? fd : -1;
}

int BindLoopback(const std::string& host, uint16_t port, std::string& error) {
  sockaddr_in sa{};
  sa.sin_family = AF_INET;
  sa.sin_port = htons(port);
  if (inet_pton(AF_INET, host.c_str(), &sa.sin_addr) != 1 || (ntohl(sa.sin_addr.s_addr) >> 24) != 127) {
    error = "refusing LAN address " + host + " (only 127.0.0.0/8 outside a namespace)";
    return -1;
  }
  const int fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  if (fd < 0 || bind(fd, reinterpret_cast<sockaddr*>(&sa), sizeof sa) != 0) {
    error = "cannot bind UDP " + host + ":" + std::to_string(port) + ": " + std::strerror(errno);
    if (fd >= 0) close(fd);
    return -1;
  }
  return fd;
}

}  // namespace

bool IsLanSearchType(uint16_t msgType) {
  switch (msgType) {
    case 11:
    case 618:
    case 620:
    case 623:
    case 625:
    case 628:
      return true;
    default:
      return false;
  }
}

LanResponder::LanResponder(DevSimCore& core) : m_core(core) {
  const DevSimConfig& cfg = core.Config();
  const LanConfig& lan = cfg.services.lan;
  m_state.ip = lan.ip.empty() ? core.Options().listen.host : lan.ip;
  m_state.netmask = lan.netmask;
  m_state.gateway = lan.gateway;
  m_state.dns1 = lan.dns1;
  m_state.dns2 = lan.dns2;
  m_state.webPort = lan.webPort;
  m_state.netMode = lan.netMode;
}

LanResponder::~LanResponder() {
  // The thread must be gone before its descriptors are closed, or it could poll a number the
  // system has already given to something else.
  Stop();
  if (m_fd >= 0) close(m_fd);
  if (m_wakeFd >= 0) close(m_wakeFd);
}

bool LanResponder::Start(const std::string& host, uint16_t port, const std::string& netns, std::string& error) {
  m_fd = netns.empty() ? BindLoopback(host, port, error) : BindInNamespace(netns, port, error);
  if (m_fd < 0) return false;
  // Nothing reads this counter back, so once written it stays readable and the thread cannot miss
  // the wake-up.
  m_wakeFd = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  if (m_wakeFd < 0) {
    error = "eventfd failed";
    return false;
  }
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    // Set before the thread starts, so the first search reply already carries the port; the core's
    // endpoint must be settled by now.
    m_state.mediaPort = m_core.Endpoint().port;
  }
  m_thread = std::thread([this] { Loop(); });
  return true;
}

void LanResponder::Stop() {
  // Without an eventfd there is no thread to wake, because Start creates it first. A second call
  // finds nothing left to join.
  if (m_wakeFd >= 0) {
    const uint64_t one = 1;
    (void)!write(m_wakeFd, &one, sizeof one);
  }
  if (m_thread.joinable()) m_thread.join();
}

LanState LanResponder::State() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_state;
}

std::vector<LanChange> LanResponder::Changes() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_changes;
}

void LanResponder::Loop() {
  std::vector<uint8_t> buf(kMaxDatagramBytes);
  while (!m_core.Stopping()) {
    pollfd fds[2] = {{m_fd, POLLIN, 0}, {m_wakeFd, POLLIN, 0}};
    // The timeout makes the loop look at Stopping() again even when nothing arrives.
    if (poll(fds, 2, kDatagramPollMs) <= 0) continue;
    if (fds[1].revents & POLLIN) break;
    if (!(fds[0].revents & POLLIN)) continue;
    sockaddr_in from{};
    socklen_t fromLength = sizeof from;
    const ssize_t n = recvfrom(m_fd, buf.data(), buf.size(), 0, reinterpret_cast<sockaddr*>(&from), &fromLength);
    if (n > 0 && from.sin_family == AF_INET) Serve(from, buf.data(), static_cast<size_t>(n));
  }
}

void LanResponder::Serve(const sockaddr_in& from, const uint8_t* datagram, size_t size) {
  if (size < sizeof(MsgHeadWrap)) return;
  MsgHeadWrap head;
  std::memcpy(&head, datagram, sizeof head);
  const size_t ext = head.ExtensionBytes();
  // Plain messages only, holding exactly what their header declares.
  if (head.Coding() != 0 || size < sizeof head + ext || head.MsgSize != size - sizeof head - ext) return;
  const uint8_t* body = datagram + sizeof head + ext;

  LogEntry entry;
  entry.kind = LinkKind::Datagram;
  entry.head = head;
  entry.body.assign(body, body + head.MsgSize);
  // Only the log's copy is masked; `body` still points at the received bytes, whose password
  // ServeSettings compares.
  MaskPassword(head.MsgType, entry.body);
  // Logging comes before the fault checks, so ignored and refused messages are recorded as well.
  m_core.Log().Add(std::move(entry));

  DevSimFaults& faults = m_core.Faults();
  uint16_t code = 0;
  // An ignored message does not reach the refusal check, and while the device is silent TakeIgnore
  // is not even called.
  if (faults.Silent() || faults.TakeIgnore(head.MsgType, head.MsgSubType)) return;
  if (faults.TakeRefusal(head.MsgType, head.MsgSubType, code)) {
    Reply(from, head, code, {});
    return;
  }
  if (IsLanSearchType(head.MsgType) && head.MsgSize == 0) {
    ++m_searches;
    Reply(from, head, 0, SearchReply());
  } else if ((head.MsgType == kMsgTypeSetNetwork && head.MsgSize == kSettingsBytes) ||
             (head.MsgType == kMsgTypeSetNetworkOld && head.MsgSize == kOldSettingsBytes)) {
    // The exact sizes tested above let ServeSettings read at fixed offsets without bounds checks.
    ServeSettings(from, head, body);
  }
}

// The device whose MAC text the body names checks the account (11 unknown,
// 12 wrong password, 50 not an administrator), takes the new settings and
// answers with the match text.
void LanResponder::ServeSettings(const sockaddr_in& from, const MsgHeadWrap& head, const uint8_t* body) {
  const SettingsLayout& l = head.MsgType == kMsgTypeSetNetwork ? kLayout13 : kLayout12;
  const DevSimConfig& cfg = m_core.Config();
  if (FieldText(body + l.mac, l.macBytes) != cfg.device.mac) return;  // another device's
  const std::string name = FieldText(body + l.user, l.userBytes);
  const std::string password = FieldText(body + l.password, l.passwordBytes);
  const UserConfig* user = nullptr;
  for (const UserConfig& u : cfg.users)
    if (FieldMatches(name, u.name, l.userBytes)) user = &u;
  uint16_t ack = 0;
  // The user check comes first because the other two need a user. The password is looked up under
  // the configured name, since the field may hold only the start of it.
  if (!user)
    ack = kAckNoUserName;
  else if (!FieldMatches(password, m_core.Services().Passwords().Of(user->name), l.passwordBytes))
    ack = kAckPasswordError;
  else if (!user->admin)
    ack = kAckNoRight;
  // The first 16 bytes of the request go back on refusals too.
  const std::vector<uint8_t> match(body, body + kMatchTextBytes);
  if (ack != 0) {
    Reply(from, head, ack, match);
    return;
  }
  LanChange change;
  change.msgType = head.MsgType;
  change.user = user->name;
  change.body.assign(body, body + head.MsgSize);
  {
    // The lock covers the whole update, so State() cannot return half-changed settings. Only the
    // reported values change; m_fd stays bound as Start left it.
    std::lock_guard<std::mutex> lock(m_mutex);
    m_state.ip = Dotted(body + l.newIp);
    m_state.netmask = Dotted(body + l.netmask);
    m_state.gateway = Dotted(body + l.gateway);
    m_state.dns1 = Dotted(body + l.dns1);
    m_state.dns2 = Dotted(body + l.dns2);
    // The older body has 16-bit little-endian ports: bytes 0x28 0x23 give 9000.
    m_state.mediaPort = l.portBytes == 4 ? LeU32(body + l.mediaPort) : LeU16(body + l.mediaPort);
    m_state.webPort = l.portBytes == 4 ? LeU32(body + l.webPort) : LeU16(body + l.webPort);
    m_state.netMode = body[l.netMode];
    change.settings = m_state;
    m_changes.push_back(std::move(change));
  }
  Reply(from, head, 0, match);
}

void LanResponder::Reply(const sockaddr_in& to, const MsgHeadWrap& request, uint16_t ack,
                         const std::vector<uint8_t>& body) {
  MsgHeadWrap h{};
  h.AckFlag = ack;
  // Type, subtype and sequence number are echoed so that the client can match the answer to its
  // request.
  h.MsgType = request.MsgType;
  h.MsgSubType = request.MsgSubType;
  h.MsgSize = static_cast<uint32_t>(body.size());
  h.Seq = request.Seq;
  std::vector<uint8_t> datagram(sizeof h + body.size());
  std::memcpy(datagram.data(), &h, sizeof h);
  if (!body.empty()) std::memcpy(datagram.data() + sizeof h, body.data(), body.size());
  // Sending from the bound socket makes the answer come from the port the request went to. The
  // result is not checked, so a failed send looks like a lost datagram to the client.
  sendto(m_fd, datagram.data(), datagram.size(), MSG_NOSIGNAL, reinterpret_cast<const sockaddr*>(&to), sizeof to);
}

// The 448-byte description: addresses and ports, network mode, type text
// and number, version, name, MAC text, channel count, P2P identifier.
std::vector<uint8_t> LanResponder::SearchReply() const {
  const DevSimConfig& cfg = m_core.Config();
  // State() takes m_mutex, so the caller must not hold it. The copy keeps the addresses and ports
  // of one reply consistent.
  const LanState s = State();
  // Zero-filled, so the bytes that no field covers (280, 281 and 354 to 447) go out as 0.
  std::vector<uint8_t> r(kSearchReplyBytes, 0);
  PutFieldText(&r[0], 52, s.ip);
  PutFieldText(&r[52], 16, s.netmask);
  PutFieldText(&r[68], 16, s.gateway);
  PutFieldText(&r[84], 16, s.dns1);
  PutFieldText(&r[100], 16, s.dns2);
  PutLeU32(&r[116], s.mediaPort);
  PutLeU32(&r[120], s.webPort);
  PutLeU32(&r[124], s.netMode);
  PutFieldText(&r[128], 28, cfg.device.product);
  PutLeU64(&r[156], cfg.device.deviceType);
  PutFieldText(&r[164], 40, cfg.device.version);
  PutFieldText(&r[204], 36, cfg.device.name);
  PutFieldText(&r[240], 36, cfg.device.mac);
  PutLeU32(&r[276], static_cast<uint32_t>(cfg.channels.size()));
  PutFieldText(&r[282], 72, cfg.device.serial);
  return r;
}

}  // namespace devsim
