/*
 * Finds a device's host, and for most kinds its port, by sending a short text request to a lookup
 * server. LookUpDeviceAddress checks the texts, builds the request for the kind, lets Exchange
 * connect, send and read, and gives the reply to the matching parser. The lookup ports are atomics
 * and the directory host list has its own lock, so both can be changed while lookups run on other
 * threads.
 */
#include "sdk/net/conn/ConnAddress.h"

#include <mutex>

#include "sdk/base/QvLog.h"
#include "sdk/base/QvTimeScale.h"
#include "sdk/net/conn/ConnMainTimeouts.h"
#include "sdk/net/conn/ConnSocket.h"

namespace qvnet {

namespace {

constexpr uint16_t kHttpPort = 80;
constexpr uint16_t kDdnsPort = 7026;
constexpr size_t kReplyCapacity = 8192;
constexpr size_t kDdnsMinimumReply = 8;
constexpr size_t kRedirectMinimumReply = 128;
constexpr size_t kMaxText = 255;

std::atomic<uint16_t> gHttpPort{kHttpPort};
std::atomic<uint16_t> gDdnsPort{kDdnsPort};
std::mutex gDdnsHostsLock;
std::vector<std::string> gDdnsHosts;

bool ParsePort(std::string_view text, uint16_t& port) {
  // Five digits give at most 99999, so the sum cannot overflow. The range test below then decides:
  // "70000" is refused, while "00080" is read as 80.
  if (text.empty() || text.size() > 5) return false;
  uint32_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + uint32_t(c - '0');
  }
  if (value == 0 || value > 65535) return false;
  port = static_cast<uint16_t>(value);
  return true;
}

std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  // Line ends are removed at the back only; at the front, just spaces and tabs go.
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r' || s.back() == '\n'))
    s.remove_suffix(1);
  return s;
}

// The text of element `name`: from the first '>' after the name to the
// last '<' before "/name". npos in `valueEnd` when there is none.
bool ElementText(std::string_view text, std::string_view name, size_t from, std::string_view& value,
                 size_t& valueEnd) {
  // For a MediaPort element holding 80 at the start of the text, the name is found at 1, '>' at 10
  // and the closing '<' at 13, so the value is the 13 - 10 - 1 = 2 characters from 11.
  const size_t at = text.find(name, from);
  if (at == std::string_view::npos) return false;
  const size_t open = text.find('>', at + name.size());
  if (open == std::string_view::npos) return false;
  const std::string closeName = "/" + std::string(name);
  const size_t close = text.find(closeName, open + 1);
  if (close == std::string_view::npos) return false;
  const size_t lt = text.rfind('<', close);
  // With no '<' between the value and the closing name, rfind lands on the opening tag or before
  // it, and the length below would wrap to a huge number.
  if (lt == std::string_view::npos || lt <= open) return false;
  value = text.substr(open + 1, lt - open - 1);
  valueEnd = lt;
  return true;
}

// The text after `label` up to the next CR LF.
bool LabelledLine(std::string_view text, std::string_view label, std::string_view& value) {
  const size_t at = text.find(label);
  if (at == std::string_view::npos) return false;
  const size_t begin = at + label.size();
  const size_t end = text.find("\r\n", begin);
  // A line without its CR LF counts as missing, so a reply cut off in the middle of a port number
  // is not read as a shorter port.
  if (end == std::string_view::npos) return false;
  value = text.substr(begin, end - begin);
  return true;
}

bool Exchange(ConnSocket& socket, const std::string& host, uint16_t port, const std::string& request,
              const std::atomic<bool>& stop, std::string& reply, const char* terminator, size_t minimum) {
  // A failure here or below leaves the socket as it is; LookUpDeviceAddress closes it on every
  // path.
  if (!socket.OpenAndConnect(host, port, QvScaledMs(kMainSendTimeoutMs), QvScaledMs(kMainRecvTimeoutMs),
                             QvScaledMs(kMainConnectTimeoutMs), stop))
    return false;
  QVSyncSocketWrapper& s = socket.Sock();
  if (!s.Send(request.data(), request.size())) return false;
  std::vector<char> buffer(kReplyCapacity + 1, 0);
  size_t received = 0;
  // With a terminator, reading goes on until it has come and the minimum is ignored. Without one,
  // the minimum is enough, so the reply may still be incomplete and the parser has to find its
  // fields in what arrived.
  const bool ok = terminator != nullptr ? s.RecvUntil(buffer.data(), buffer.size(), terminator, &received)
                                        : s.RecvAtLeast(buffer.data(), kReplyCapacity, minimum, &received);
  if (!ok) return false;
  reply.assign(buffer.data(), received);
  return true;
}

bool IsConfiguredDdnsHost(const std::string& server) {
  std::lock_guard<std::mutex> lock(gDdnsHostsLock);
  // The match is exact, including case. With an empty list every server is refused.
  for (const std::string& h : gDdnsHosts)
    if (h == server) return true;
  return false;
}

}  // namespace

bool IsTunnelP2PType(uint32_t t) {
  switch (t) {
    case 2: case 4: case 5: case 7: case 12: case 13: case 14:
      return true;
    default:
      return false;
  }
}

bool IsKnownP2PType(uint32_t t) {
  return t == kP2PTypeDirect || t == kP2PTypeIdServer || t == kP2PTypeIdServerInfo || t == kP2PTypeDdns ||
         t == kP2PTypeRedirect || IsTunnelP2PType(t);
}

bool IsSafeRequestText(std::string_view text) {
  if (text.empty() || text.size() > kMaxText) return false;
  for (unsigned char c : text) {
    // The lower bound also covers CR and LF, which would otherwise start a new header line in the
    // request.
    if (c <= 0x20 || c >= 0x7F) return false;
    if (c == '#' || c == '%' || c == '&' || c == '?') return false;
  }
  return true;
}

bool IsPlausibleHostText(std::string_view text) {
  if (text.empty() || text.size() > kMaxText) return false;
  for (unsigned char c : text) {
    // The colon lets IPv6 text through. Only the characters are checked, not whether they form a
    // valid name or address.
    const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
                    c == '-' || c == ':' || c == '_';
    if (!ok) return false;
  }
  return true;
}

std::string BuildIdServerRequest(uint32_t p2pType, const std::string& identifier, const std::string& server) {
  // Both texts are inserted as given, so the caller must have passed them through
  // IsSafeRequestText, as LookUpDeviceAddress does.
  const std::string tail = " HTTP/1.1\r\nAccept: */*\r\nAccept-Language: zh-cn\r\nHost: " + server + "\r\n\r\n";
  if (p2pType == kP2PTypeIdServerInfo) return "GET /get_info?dev_id=" + identifier + tail;
  return "GET /queryinfo.php?DevID=" + identifier + "?" + tail;
}

std::string BuildDdnsRequest(const std::string& identifier) {
  return "DIRGETSVRINFO BMSP/0.3\r\nID:" + identifier + "\r\n\r\n\r\n";
}

std::string BuildRedirectRequest(const std::string& server) {
  return "GET / HTTP/1.1\r\nAccept: */*\r\nAccept-Language: zh-cn\r\nHost: " + server + "\r\n\r\n";
}

bool ParseIdServerReply(std::string_view reply, std::string& host, uint16_t& port) {
  // Searching from this element on keeps the HTTP headers from matching the names below.
  const size_t start = reply.find("<response");
  if (start == std::string_view::npos) return false;
  const std::string_view text = reply.substr(start);
  std::string_view ip, portText;
  size_t ipEnd = 0, portEnd = 0;
  if (!ElementText(text, "RemoteIP", 0, ip, ipEnd)) return false;
  // The port after the address is preferred; if there is none, the whole text is searched, so the
  // two elements may come in either order.
  if (!ElementText(text, "MediaPort", ipEnd, portText, portEnd) &&
      !ElementText(text, "MediaPort", 0, portText, portEnd))
    return false;
  ip = Trim(ip);
  // ParsePort writes the port only when it is valid, and it runs last, so a failed parse leaves
  // both host and port unchanged.
  if (!IsPlausibleHostText(ip) || !ParsePort(Trim(portText), port)) return false;
  host.assign(ip);
  return true;
}

bool ParseDdnsReply(std::string_view reply, std::string& host, uint16_t& port) {
  std::string_view ip, portText;
  if (!LabelledLine(reply, "IP: ", ip) || !LabelledLine(reply, "STREAM_PORT: ", portText)) return false;
  ip = Trim(ip);
  if (!IsPlausibleHostText(ip) || !ParsePort(Trim(portText), port)) return false;
  host.assign(ip);
  return true;
}

bool ParseRedirectReply(std::string_view reply, std::string& host) {
  size_t at = reply.find("Location:");
  // Just these two spellings of the header name are accepted. Both are 9 characters long, which is
  // the offset added below.
  if (at == std::string_view::npos) at = reply.find("location:");
  if (at == std::string_view::npos) return false;
  const size_t begin = at + 9;
  const size_t end = reply.find("\r\n", begin);
  // Without a CR LF, the count is npos and the rest of the reply is taken.
  const std::string_view location = reply.substr(begin, end == std::string_view::npos ? end : end - begin);
  const size_t scheme = location.find("http://");
  // Only plain HTTP targets are followed; an HTTPS location fails here.
  if (scheme == std::string_view::npos) return false;
  std::string_view rest = location.substr(scheme + 7);
  // The name ends at the first colon or, without one, at the first slash: "host:8080/x" gives
  // "host", and the port is dropped. With neither, the whole rest is the name.
  size_t cut = rest.find(':');
  if (cut == std::string_view::npos) cut = rest.find('/');
  const std::string_view name = rest.substr(0, cut);
  if (!IsPlausibleHostText(name)) return false;
  host.assign(name);
  return true;
}

bool LookUpDeviceAddress(ConnSocket& socket, const LookupTarget& t, const std::atomic<bool>& stop,
                         std::string& host, uint16_t& port) {
  std::string reply;
  bool ok = false;
  switch (t.p2pType) {
    case kP2PTypeIdServer:
    case kP2PTypeIdServerInfo: {
      // A refused text leaves the switch with ok still false, so nothing is sent and the close at
      // the end still runs.
      if (!IsSafeRequestText(t.identifier) || !IsSafeRequestText(t.server)) break;
      const char* kind = t.p2pType == kP2PTypeIdServer ? "queryinfo" : "get_info";
      QvLogWrite(QV_LOG_INFO, "ID lookup (%s) of %s at %s", kind, t.identifier.c_str(), t.server.c_str());
      // The parser runs only after a complete exchange. The minimum of 0 has no effect, because
      // the terminator decides when the reply is whole.
      ok = Exchange(socket, t.server, gHttpPort.load(), BuildIdServerRequest(t.p2pType, t.identifier, t.server),
                    stop, reply, "</response>", 0) &&
           ParseIdServerReply(reply, host, port);
      if (ok) QvLogWrite(QV_LOG_INFO, "ID lookup (%s) of %s: %s:%u", kind, t.identifier.c_str(), host.c_str(), port);
      else QvLogWrite(QV_LOG_WARNING, "ID lookup (%s) of %s failed", kind, t.identifier.c_str());
      break;
    }
    case kP2PTypeDdns:
      // The server is tested against the configured list instead of for its characters, since it
      // is not written into this request.
      if (!IsSafeRequestText(t.identifier) || !IsConfiguredDdnsHost(t.server)) break;
      ok = Exchange(socket, t.server, gDdnsPort.load(), BuildDdnsRequest(t.identifier), stop, reply, nullptr,
                    kDdnsMinimumReply) &&
           ParseDdnsReply(reply, host, port);
      break;
    case kP2PTypeRedirect:
      if (!IsSafeRequestText(t.server)) break;
      ok = Exchange(socket, t.server, gHttpPort.load(), BuildRedirectRequest(t.server), stop, reply, nullptr,
                    kRedirectMinimumReply) &&
           ParseRedirectReply(reply, host);
      break;
    default:
      break;
  }
  // Every kind comes through here, unknown ones included, so the main socket is closed whatever
  // the outcome.
  socket.Close();
  return ok;
}

void ConnAddressSetDdnsHosts(const std::vector<std::string>& hosts) {
  std::lock_guard<std::mutex> lock(gDdnsHostsLock);
  gDdnsHosts = hosts;
}

std::vector<std::string> ConnAddressDdnsHosts() {
  std::lock_guard<std::mutex> lock(gDdnsHostsLock);
  // The copy is made while the lock is held, so the caller can use it without locking and does not
  // see later changes.
  return gDdnsHosts;
}

void ConnAddressSetLookupPortsForTest(uint16_t httpPort, uint16_t ddnsPort) {
  // A lookup loads its port just before connecting, so a new value affects only exchanges that
  // have not started yet.
  gHttpPort.store(httpPort);
  gDdnsPort.store(ddnsPort);
}

}  // namespace qvnet
