#include "devsim/DevSimAddress.h"

#include <arpa/inet.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace devsim {

bool ParseLoopbackEndpoint(const std::string& text, LoopbackEndpoint& out, std::string& error) {
  const size_t colon = text.rfind(':');
  if (colon == std::string::npos) {
    error = "expected 127.0.0.x:port, got \"" + text + "\"";
    return false;
  }
  const std::string host = text.substr(0, colon);
  const std::string port = text.substr(colon + 1);
  in_addr addr{};
  if (inet_pton(AF_INET, host.c_str(), &addr) != 1) {
    error = "not a numeric IPv4 address: \"" + host + "\"";
    return false;
  }
  if ((ntohl(addr.s_addr) >> 24) != 127) {
    error = "refusing non-loopback address " + host + " (only 127.0.0.0/8)";
    return false;
  }
  if (port.empty() || port.size() > 5 || port.find_first_not_of("0123456789") != std::string::npos ||
      std::stoul(port) > 65535) {
    error = "bad port \"" + port + "\"";
    return false;
  }
  out.host = host;
  out.port = static_cast<uint16_t>(std::stoul(port));
  return true;
}

int ListenLoopback(const LoopbackEndpoint& at, uint16_t& boundPort, std::string& error) {
  sockaddr_in sa{};
  sa.sin_family = AF_INET;
  sa.sin_port = htons(at.port);
  if (inet_pton(AF_INET, at.host.c_str(), &sa.sin_addr) != 1 || (ntohl(sa.sin_addr.s_addr) >> 24) != 127) {
    error = "refusing non-loopback address " + at.host;
    return -1;
  }
  const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) {
    error = std::string("socket: ") + std::strerror(errno);
    return -1;
  }
  const int one = 1;
  setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
  if (bind(fd, reinterpret_cast<sockaddr*>(&sa), sizeof sa) != 0 || listen(fd, 64) != 0) {
    error = "cannot listen on " + at.Text() + ": " + std::strerror(errno);
    close(fd);
    return -1;
  }
  socklen_t len = sizeof sa;
  getsockname(fd, reinterpret_cast<sockaddr*>(&sa), &len);
  boundPort = ntohs(sa.sin_port);
  return fd;
}

}  // namespace devsim
