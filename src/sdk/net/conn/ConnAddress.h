// The address of a device known by a cloud identifier: asked from an ID
// server over HTTP (kinds 1 and 11), from a DDNS directory (kind 10), or
// taken from the redirect that a DDNS web server answers (kind 23). Each
// lookup runs on the connection's main socket, so a stop can cut it short,
// and closes it afterwards.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace qvnet {

class ConnSocket;

constexpr uint32_t kP2PTypeDirect = 0;
constexpr uint32_t kP2PTypeIdServer = 1;
constexpr uint32_t kP2PTypeDdns = 10;
constexpr uint32_t kP2PTypeIdServerInfo = 11;
constexpr uint32_t kP2PTypeRedirect = 23;

// Kinds reached through the P2P daemon's local tunnel.
bool IsTunnelP2PType(uint32_t p2pType);
// Kinds whose address comes from a lookup server or the tunnel.
bool IsKnownP2PType(uint32_t p2pType);

// Text that goes into a request line or header: printable ASCII without
// spaces and without the characters that would end or extend a URL query
// ('#', '%', '&', '?'), 1 to 255 characters. Anything else could change what
// the request asks for.
bool IsSafeRequestText(std::string_view text);
// A host name or address text taken from a lookup reply.
bool IsPlausibleHostText(std::string_view text);

std::string BuildIdServerRequest(uint32_t p2pType, const std::string& identifier, const std::string& server);
std::string BuildDdnsRequest(const std::string& identifier);
std::string BuildRedirectRequest(const std::string& server);

// Reply parsers. Each fails when a field is missing, empty or out of range.
bool ParseIdServerReply(std::string_view reply, std::string& host, uint16_t& port);
bool ParseDdnsReply(std::string_view reply, std::string& host, uint16_t& port);
bool ParseRedirectReply(std::string_view reply, std::string& host);

struct LookupTarget {
  uint32_t p2pType = 0;
  std::string identifier;  // device identifier (kind 23: unused)
  std::string server;      // ID or DDNS server
};

// Runs the lookup of a kind 1, 10, 11 or 23 on `socket`; on success host
// (and port, except kind 23) are set. The socket is closed afterwards.
bool LookUpDeviceAddress(ConnSocket& socket, const LookupTarget& target, const std::atomic<bool>& stop,
                         std::string& host, uint16_t& port);

// The DDNS directory servers that kind 10 may ask (one customer's service;
// configuration data, empty unless set). Safe to call from any thread.
void ConnAddressSetDdnsHosts(const std::vector<std::string>& hosts);
std::vector<std::string> ConnAddressDdnsHosts();

// Test hook: the ports of the lookup servers (80 for HTTP, 7026 for the DDNS
// directory unless set), so tests can run stub servers on ephemeral ports.
void ConnAddressSetLookupPortsForTest(uint16_t httpPort, uint16_t ddnsPort);

}  // namespace qvnet
