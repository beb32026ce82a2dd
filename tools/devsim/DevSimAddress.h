// Loopback endpoints "127.0.0.x:port". The simulator listens on nothing
// else, so no test traffic can reach another machine.
#pragma once

#include <netinet/in.h>

#include <cstdint>
#include <string>

namespace devsim {

struct LoopbackEndpoint {
  std::string host;   // dotted IPv4 inside 127.0.0.0/8
  uint16_t port = 0;  // 0: ephemeral

  std::string Text() const { return host + ":" + std::to_string(port); }
};

// Accepts only a numeric IPv4 address in 127.0.0.0/8 with a decimal port
// (0-65535); false with a reason otherwise.
bool ParseLoopbackEndpoint(const std::string& text, LoopbackEndpoint& out, std::string& error);

// A listening TCP socket bound to the endpoint (SO_REUSEADDR); -1 on failure
// with errno kept. The port actually bound goes to boundPort.
int ListenLoopback(const LoopbackEndpoint& at, uint16_t& boundPort, std::string& error);

}  // namespace devsim
