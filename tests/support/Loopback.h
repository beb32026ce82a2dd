// TCP servers of tests on 127.0.0.1 at an ephemeral port: a bare listening
// socket, and a server that runs a handler for each accepted connection on a
// thread of its own (the stub devices and servers of the network tests).
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <limits>
#include <thread>

namespace qvtest {

class LoopbackListener {
 public:
  explicit LoopbackListener(int backlog = 4);
  ~LoopbackListener();
  LoopbackListener(const LoopbackListener&) = delete;
  LoopbackListener& operator=(const LoopbackListener&) = delete;

  bool Ok() const { return m_fd >= 0; }
  int Fd() const { return m_fd; }
  uint16_t Port() const { return m_port; }
  // The next connection (close-on-exec), or -1 once shut down or closed.
  int Accept();
  // Makes a blocked Accept return -1.
  void Shutdown();
  void Close();

 private:
  int m_fd = -1;
  uint16_t m_port = 0;
};

// Accepts connections one after another (at most `maxConnections`) and runs
// `serve` with each descriptor, which the handler then owns. The destructor
// stops accepting and waits for the handler that runs, so a handler must end
// when its peer closes.
class LoopbackServer {
 public:
  using Handler = std::function<void(int fd)>;
  explicit LoopbackServer(Handler serve, size_t maxConnections = std::numeric_limits<size_t>::max());
  ~LoopbackServer();
  LoopbackServer(const LoopbackServer&) = delete;
  LoopbackServer& operator=(const LoopbackServer&) = delete;

  uint16_t Port() const { return m_listener.Port(); }
  // Stops accepting and waits for the running handler (results may be read after).
  void Join();

 private:
  LoopbackListener m_listener;
  std::thread m_thread;
};

}  // namespace qvtest
