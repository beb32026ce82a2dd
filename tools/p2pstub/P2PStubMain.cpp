// p2pstub: the stub P2P daemon as a program (README.md).
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "p2pstub/P2PStubDaemon.h"

namespace {

// The handler shares nothing with main but this flag. volatile sig_atomic_t is a type a signal
// handler may write, and it makes the loop in main read the value afresh each time.
volatile std::sig_atomic_t gTerminate = 0;

void OnTerminate(int) { gTerminate = 1; }

void Usage() {
  std::fprintf(stderr,
               "usage: p2pstub [--broker 127.0.0.1:PORT] [--map ID=HOST:PORT[,relay]]... [--keepalive-ms N]\n"
               "               [--lifetime-ms N] [--no-answer]\n");
}

// strtoul stops at the first character that is no digit, so the whole text counts as a number only
// if end reached its terminator: "80x" is refused, and so is an empty text. out changes only on
// success.
bool ParseU32(const char* text, uint32_t& out) {
  char* end = nullptr;
  const unsigned long v = std::strtoul(text, &end, 10);
  if (*text == '\0' || *end != '\0' || v > 0xFFFFFFFFul) return false;
  out = static_cast<uint32_t>(v);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  p2pstub::StubOptions options;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    const char* value = i + 1 < argc ? argv[i + 1] : nullptr;
    std::string error;
    if (arg == "--broker" && value) {
      const std::string text = value;
      // The last colon splits host from port, so colons further left stay in the host.
      const size_t colon = text.rfind(':');
      uint32_t port = 0;
      if (colon == std::string::npos || !ParseU32(text.c_str() + colon + 1, port) || port == 0 || port > 65535) {
        std::fprintf(stderr, "p2pstub: bad --broker %s\n", value);
        return 2;
      }
      options.brokerHost = text.substr(0, colon);
      options.brokerPort = static_cast<uint16_t>(port);
      ++i;
    } else if (arg == "--map" && value) {
      std::string id;
      p2pstub::TunnelTarget target;
      if (!p2pstub::ParseTarget(value, id, target, error)) {
        std::fprintf(stderr, "p2pstub: %s\n", error.c_str());
        return 2;
      }
      options.targets[id] = target;
      // A zero interval fails the condition and ends in the usage text, while --lifetime-ms
      // accepts 0.
      ++i;
    } else if (arg == "--keepalive-ms" && value && ParseU32(value, options.keepAliveMs) && options.keepAliveMs) {
      ++i;
    } else if (arg == "--lifetime-ms" && value && ParseU32(value, options.lifetimeMs)) {
      ++i;
    } else if (arg == "--no-answer") {
      options.answerLookups = false;
    } else {
      Usage();
      return 2;
    }
  }
  std::signal(SIGTERM, OnTerminate);
  std::signal(SIGINT, OnTerminate);
  // Otherwise a write to a connection the peer has closed would end the process instead of
  // returning an error.
  std::signal(SIGPIPE, SIG_IGN);
  p2pstub::StubDaemon daemon(options);
  std::string error;
  if (!daemon.Start(error)) {
    std::fprintf(stderr, "p2pstub: %s\n", error.c_str());
    return 1;
  }
  // The handler only sets the flag, so the loop must come back to look at it between calls of
  // WaitEnded.
  while (!gTerminate && !daemon.WaitEnded(100)) {
  }
  daemon.Stop();
  return 0;
}
