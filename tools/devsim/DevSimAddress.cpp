/*
 * Reads "address:port" texts and opens sockets on them, either on loopback or inside a named
 * network namespace. The two public parsers share ParseEndpoint and differ only in the addresses
 * they allow. BindEndpoint checks the address again for the place it binds in, then has OpenBound
 * make the socket, directly or on a short-lived thread through InNetworkNamespace. A failure comes
 * back as false or -1 with the reason in error.
 */
#include "devsim/DevSimAddress.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <sched.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <thread>

namespace devsim {
namespace {

bool IsLoopback(const in_addr& a) { return (ntohl(a.s_addr) >> 24) == 127; }

// Splits "address:port" and reads both; the address rule is the caller's.
bool ParseEndpoint(const std::string& text, in_addr& addr, LoopbackEndpoint& out, std::string& error) {
  // Splits at the last colon, so "::1:80" gives the host "::1", which inet_pton then refuses as
  // IPv4.
  const size_t colon = text.rfind(':');
  if (colon == std::string::npos) {
    error = "expected address:port, got \"" + text + "\"";
    return false;
  }
  const std::string host = text.substr(0, colon);
  const std::string port = text.substr(colon + 1);
  if (inet_pton(AF_INET, host.c_str(), &addr) != 1) {
    error = "not a numeric IPv4 address: \"" + host + "\"";
    return false;
  }
  // The order matters: std::stoul throws on empty text and on a number too large for it, so the
  // length and digit tests must come first. "70000" passes those and is stopped by the range test;
  // "+80" fails on its sign.
  if (port.empty() || port.size() > 5 || port.find_first_not_of("0123456789") != std::string::npos ||
      std::stoul(port) > 65535) {
    error = "bad port \"" + port + "\"";
    return false;
  }
  out.host = host;
  out.port = static_cast<uint16_t>(std::stoul(port));
  return true;
}

// Two paths lead to the same namespace when device and inode agree. If either stat fails the
// answer is false, so a missing name goes on to open, which gives the reason.
bool SameInode(const char* a, const char* b) {
  struct stat sa {
  }, sb{};
  return stat(a, &sa) == 0 && stat(b, &sb) == 0 && sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

int OpenBound(const sockaddr_in& sa, int type, const std::string& text, uint16_t& boundPort, std::string& error) {
  const int fd = socket(AF_INET, type | SOCK_CLOEXEC, 0);
  if (fd < 0) {
    error = std::string("socket: ") + std::strerror(errno);
    return -1;
  }
  const int one = 1;
  // Lets a restarted listener take its port again while old connections linger in TIME_WAIT. UDP
  // is left out, where Linux would let several sockets share the port.
  if (type == SOCK_STREAM) setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
  if (bind(fd, reinterpret_cast<const sockaddr*>(&sa), sizeof sa) != 0 ||
      (type == SOCK_STREAM && listen(fd, 64) != 0)) {
    error = std::string(type == SOCK_STREAM ? "cannot listen on " : "cannot bind UDP ") + text + ": " +
            std::strerror(errno);
    // close may change errno, and callers are promised the value of the failed call.
    const int saved = errno;
    close(fd);
    errno = saved;
    return -1;
  }
  // With port 0 the kernel picks one, so the real number has to be asked for after the bind.
  sockaddr_in bound{};
  socklen_t len = sizeof bound;
  getsockname(fd, reinterpret_cast<sockaddr*>(&bound), &len);
  boundPort = ntohs(bound.sin_port);
  return fd;
}

}  // namespace

bool ParseLoopbackEndpoint(const std::string& text, LoopbackEndpoint& out, std::string& error) {
  in_addr addr{};
  // Parsed into a local first, so that out keeps its old value when the address is refused.
  LoopbackEndpoint parsed;
  if (!ParseEndpoint(text, addr, parsed, error)) return false;
  if (!IsLoopback(addr)) {
    error = "refusing non-loopback address " + parsed.host + " (only 127.0.0.0/8)";
    return false;
  }
  out = parsed;
  return true;
}

bool ParseNamespaceEndpoint(const std::string& text, LoopbackEndpoint& out, std::string& error) {
  in_addr addr{};
  LoopbackEndpoint parsed;
  if (!ParseEndpoint(text, addr, parsed, error)) return false;
  if (addr.s_addr == htonl(INADDR_ANY)) {
    error = "refusing the wildcard address (name one address of the namespace)";
    return false;
  }
  out = parsed;
  return true;
}

bool InNetworkNamespace(const std::string& netns, const std::function<void()>& work, std::string& error) {
  // A slash or a leading dot could lead the path out of /run/netns, as "../x" would.
  if (netns.empty() || netns.find('/') != std::string::npos || netns[0] == '.') {
    error = "bad network namespace name \"" + netns + "\"";
    return false;
  }
  const std::string path = "/run/netns/" + netns;
  // Joining the simulator's own namespace would let BindEndpoint skip the loopback rule while
  // still binding in the simulator's own network.
  if (SameInode(path.c_str(), "/proc/self/ns/net")) {
    error = "refusing the simulator's own network namespace " + netns;
    return false;
  }
  bool joined = false;
  // The thread captures locals by reference; the join below comes before they are read or go away,
  // so no lock is needed.
  std::thread worker([&] {
    const int ns = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (ns < 0 || setns(ns, CLONE_NEWNET) != 0) {
      error = "cannot enter network namespace " + netns + ": " + std::strerror(errno);
      if (ns >= 0) close(ns);
      return;
    }
    close(ns);
    joined = true;
    work();
  });
  worker.join();
  // True tells only that work ran. Its own failure must be passed on another way, as BindEndpoint
  // does with an fd that stays -1.
  return joined;
}

int ListenLoopback(const LoopbackEndpoint& at, uint16_t& boundPort, std::string& error) {
  return BindEndpoint(at, SOCK_STREAM, "", boundPort, error);
}

int BindEndpoint(const LoopbackEndpoint& at, int type, const std::string& netns, uint16_t& boundPort,
                 std::string& error) {
  sockaddr_in sa{};
  sa.sin_family = AF_INET;
  sa.sin_port = htons(at.port);
  if (inet_pton(AF_INET, at.host.c_str(), &sa.sin_addr) != 1) {
    error = "not a numeric IPv4 address: \"" + at.host + "\"";
    return -1;
  }
  if (netns.empty()) {
    if (!IsLoopback(sa.sin_addr)) {
      error = "refusing non-loopback address " + at.host + " (only 127.0.0.0/8 outside a named namespace)";
      return -1;
    }
    return OpenBound(sa, type, at.Text(), boundPort, error);
  }
  if (sa.sin_addr.s_addr == htonl(INADDR_ANY)) {
    error = "refusing the wildcard address in network namespace " + netns;
    return -1;
  }
  int fd = -1;
  // The socket is made on the worker thread, which has its own errno, so here the caller learns
  // the reason from error alone.
  if (!InNetworkNamespace(netns, [&] { fd = OpenBound(sa, type, at.Text() + " in " + netns, boundPort, error); },
                          error))
    return -1;
  return fd;
}

}  // namespace devsim
