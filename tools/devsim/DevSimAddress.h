// Endpoints "address:port" of the simulator. It listens on loopback
// addresses only, so no test traffic can reach another machine; a test that
// made a network namespace of its own (a closed pair of namespaces) may ask
// for an address inside that namespace instead, and only by naming it.
#pragma once

#include <netinet/in.h>

#include <cstdint>
#include <functional>
#include <string>

namespace devsim {

struct LoopbackEndpoint {
  std::string host;   // dotted IPv4: inside 127.0.0.0/8, or of the listen namespace
  uint16_t port = 0;  // 0: ephemeral

  std::string Text() const { return host + ":" + std::to_string(port); }
};

// Accepts only a numeric IPv4 address in 127.0.0.0/8 with a decimal port
// (0-65535); false with a reason otherwise.
bool ParseLoopbackEndpoint(const std::string& text, LoopbackEndpoint& out, std::string& error);
// Accepts a numeric IPv4 address other than 0.0.0.0 with a decimal port:
// an address that a named network namespace holds (DevSimOptions).
bool ParseNamespaceEndpoint(const std::string& text, LoopbackEndpoint& out, std::string& error);

// Runs `work` on a thread of its own that has joined the network namespace
// `netns` (a name under /run/netns), so that the sockets it makes belong
// there; joining changes only the calling thread. False with a reason when
// the name is bad, names the simulator's own namespace or cannot be joined.
bool InNetworkNamespace(const std::string& netns, const std::function<void()>& work, std::string& error);

// A listening TCP socket bound to the endpoint (SO_REUSEADDR); -1 on failure
// with errno kept. The port actually bound goes to boundPort.
int ListenLoopback(const LoopbackEndpoint& at, uint16_t& boundPort, std::string& error);

// A socket of `type` (SOCK_STREAM, then listening, or SOCK_DGRAM) bound to
// the endpoint: a loopback address when netns is empty, else an address of
// that namespace, made inside it. -1 with a reason on failure; the port
// actually bound goes to boundPort.
int BindEndpoint(const LoopbackEndpoint& at, int type, const std::string& netns, uint16_t& boundPort,
                 std::string& error);

}  // namespace devsim
