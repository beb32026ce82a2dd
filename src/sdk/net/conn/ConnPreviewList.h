// The live preview sessions of a connection, as far as the connection needs
// them: when the logged-in link ends, every session's stream socket is cut
// so that its task notices at once; when the connection itself is freed,
// sessions its callers left open end with it.
#pragma once

#include <cstdint>
#include <mutex>
#include <vector>

namespace qvnet {

class ConnPreviewSession {
 public:
  // Runs on the connection's task with the list locked: kill the stream
  // socket under the session's own socket lock, and wake an open request
  // that waits for the device (UDP activation). Must not block.
  virtual void OnConnectionClosing() = 0;
  // The connection is being freed with this session still open: drop its
  // callers without calling them again, end its task and free it. A session
  // the connection does not own leaves this as it is.
  virtual void EndWithConnection() {}

 protected:
  virtual ~ConnPreviewSession() = default;
};

// Lock order: this list's lock before a session's socket lock.
struct ConnPreviewList {
  std::mutex lock;
  std::vector<ConnPreviewSession*> sessions;
  uint32_t streamCount = 0;  // open preview streams (entries) of the connection

  void CloseAll() {
    std::lock_guard<std::mutex> guard(lock);
    for (ConnPreviewSession* s : sessions) s->OnConnectionClosing();
  }

  // Only once the connection's task has ended.
  void ReleaseAll() {
    std::vector<ConnPreviewSession*> left;
    {
      std::lock_guard<std::mutex> guard(lock);
      left.swap(sessions);
      streamCount = 0;
    }
    for (ConnPreviewSession* s : left) s->EndWithConnection();
  }
};

}  // namespace qvnet
