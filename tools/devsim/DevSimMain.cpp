// devsim: one simulated device on a loopback address (or, asked by name, an
// address of a test's own network namespace). Prints
//   listen 127.0.0.x:PORT
//   control 127.0.0.x:PORT      (with --control on TCP)
// on standard output once it serves, then runs until its lifetime ends, a
// "quit" command, SIGINT or SIGTERM. See README.md.
#include <poll.h>
#include <signal.h>
#include <sys/signalfd.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

extern "C" {
#include <libavutil/log.h>
}

#include "devsim/DevSimServer.h"

namespace {

// A day is 86,400 s, so the later conversion to milliseconds gives at most 86,400,000 and fits 32
// bits.
constexpr uint32_t kMaxLifetimeS = 24 * 3600;

void Usage() {
  std::fprintf(stderr,
               "usage: devsim [--config FILE] [--listen 127.0.0.x:PORT] [--lifetime-s N]\n"
               "              [--control 127.0.0.x:PORT | --control stdin] [--log FILE]\n"
               "              [--lan PORT [--lan-netns NAME]] [--listen-netns NAME]\n"
               "  PORT 0 picks a free port; the chosen one is printed on standard output.\n"
               "  The default lifetime is 600 s; the simulator stops by itself after it.\n"
               "  --lan answers LAN searches on UDP PORT of the listen address, or of every\n"
               "  address inside the network namespace NAME.\n"
               "  --listen-netns serves the device inside the network namespace NAME (a test's\n"
               "  own), where --listen may name any address the namespace holds.\n");
}

// Takes the word after a flag as its value and moves i onto it, so the loop in main skips it. When
// the flag is the last word, i stays and the false result drops through the else-if chain to the
// usage text and exit code 2.
bool Next(int& i, int argc, char** argv, std::string& out) {
  if (i + 1 >= argc) return false;
  out = argv[++i];
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  // With SIGPIPE ignored, a write to a connection or pipe whose reader has gone returns an error
  // instead of ending the process.
  signal(SIGPIPE, SIG_IGN);
  av_log_set_level(AV_LOG_ERROR);

  devsim::DevSimConfig config = devsim::DefaultConfig();
  devsim::DevSimOptions options;
  bool controlStdin = false;
  std::string listenText;  // read once all flags are known: --listen-netns widens it
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    std::string v, error;
    if (a == "--config" && Next(i, argc, argv, v)) {
      if (!devsim::LoadConfigFile(v, config, error)) {
        std::fprintf(stderr, "devsim: %s\n", error.c_str());
        return 2;
      }
    } else if (a == "--listen" && Next(i, argc, argv, v)) {
      listenText = v;
    } else if (a == "--listen-netns" && Next(i, argc, argv, v)) {
      options.listenNetns = v;
    } else if (a == "--control" && Next(i, argc, argv, v)) {
      // "stdin" leaves options.control false, so no control line is printed for it. Giving
      // --control twice, once with each form, turns both on.
      if (v == "stdin") {
        controlStdin = true;
      } else if (devsim::ParseLoopbackEndpoint(v, options.controlAt, error)) {
        options.control = true;
      } else {
        std::fprintf(stderr, "devsim: --control: %s\n", error.c_str());
        return 2;
      }
    } else if (a == "--lifetime-s" && Next(i, argc, argv, v)) {
      char* end = nullptr;
      const unsigned long s = std::strtoul(v.c_str(), &end, 10);
      // *end catches trailing text such as "600x". A number too large for strtoul comes back as
      // ULONG_MAX and fails the upper bound.
      if (v.empty() || *end != '\0' || s == 0 || s > kMaxLifetimeS) {
        std::fprintf(stderr, "devsim: --lifetime-s takes 1 to %u seconds\n", kMaxLifetimeS);
        return 2;
      }
      options.lifetimeMs = static_cast<uint32_t>(s * 1000);
    } else if (a == "--log" && Next(i, argc, argv, v)) {
      options.logPath = v;
    } else if (a == "--lan" && Next(i, argc, argv, v)) {
      char* end = nullptr;
      const unsigned long port = std::strtoul(v.c_str(), &end, 10);
      if (v.empty() || *end != '\0' || port == 0 || port > 65535) {
        std::fprintf(stderr, "devsim: --lan takes a UDP port (1 to 65535)\n");
        return 2;
      }
      options.lanPort = static_cast<uint16_t>(port);
    } else if (a == "--lan-netns" && Next(i, argc, argv, v)) {
      options.lanNetns = v;
    } else {
      Usage();
      return 2;
    }
  }

  if (!listenText.empty()) {
    std::string error;
    // With a namespace given, the wider parser applies, wherever the two flags stood on the
    // command line. Without --listen, options.listen keeps its default.
    const bool parsed = options.listenNetns.empty()
                            ? devsim::ParseLoopbackEndpoint(listenText, options.listen, error)
                            : devsim::ParseNamespaceEndpoint(listenText, options.listen, error);
    if (!parsed) {
      std::fprintf(stderr, "devsim: --listen: %s\n", error.c_str());
      return 2;
    }
  }

  // Signals arrive through a descriptor, so no thread is interrupted.
  sigset_t stopSignals;
  sigemptyset(&stopSignals);
  sigaddset(&stopSignals, SIGINT);
  sigaddset(&stopSignals, SIGTERM);
  // This must come before the server is built: threads inherit the mask of the thread that creates
  // them, and signalfd only delivers signals that are blocked from their normal action.
  pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
  const int sigFd = signalfd(-1, &stopSignals, SFD_CLOEXEC);

  devsim::DevSimServer server(config, options);
  std::string error;
  if (!server.Start(error)) {
    std::fprintf(stderr, "devsim: %s\n", error.c_str());
    return 1;
  }
  // Printed after Start, when a requested port 0 has become a real one. The flush below matters
  // because standard output is fully buffered on a pipe, and a waiting test would not see the
  // lines.
  std::printf("listen %s\n", server.Endpoint().Text().c_str());
  if (options.control) std::printf("control %s\n", server.ControlEndpoint().Text().c_str());
  std::fflush(stdout);

  std::string pending;
  bool stdinOpen = controlStdin;
  while (!server.Stopped()) {
    // poll skips an entry with a negative descriptor, so -1 switches standard input off without
    // changing the array.
    pollfd fds[2] = {{sigFd, POLLIN, 0}, {stdinOpen ? 0 : -1, POLLIN, 0}};
    // The 200 ms timeout brings the loop back to Stopped(), which is how the end of the lifetime
    // or a quit is noticed when no input arrives.
    if (poll(fds, 2, 200) <= 0) continue;
    if (fds[0].revents & POLLIN) {
      signalfd_siginfo info;
      (void)!read(sigFd, &info, sizeof info);
      break;
    }
    // A closed pipe may report POLLHUP without POLLIN. Reading then returns 0 and turns the entry
    // off; otherwise poll would return at once each time and the loop would spin.
    if (fds[1].revents & (POLLIN | POLLHUP)) {
      char buf[1024];
      const ssize_t n = read(0, buf, sizeof buf);
      if (n <= 0) {
        stdinOpen = false;  // standard input closed: keep running until the lifetime ends
        continue;
      }
      // A read may end inside a line, so the rest waits in pending: "onli" followed by "ne 0
      // 1\nal" runs "online 0 1" and keeps "al".
      pending.append(buf, static_cast<size_t>(n));
      for (size_t nl; (nl = pending.find('\n')) != std::string::npos;) {
        const std::string line = pending.substr(0, nl);
        pending.erase(0, nl + 1);
        std::printf("%s\n", server.Command(line).c_str());
        std::fflush(stdout);
      }
    }
  }
  server.Stop();
  if (sigFd >= 0) close(sigFd);
  return 0;
}
