// The viewer's device side: one connection, one live preview per window, each
// feeding its own stream play instance that draws into that window.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "sdk/net/QVNet.h"

struct LiveViewDevice {
  std::string host = "127.0.0.1";
  uint32_t port = 34567;
  std::string user = "admin";
  std::string password;  // never printed
  int streamType = 1;    // 0 main, 1 sub
};

class LiveViewStreams {
 public:
  LiveViewStreams() = default;
  ~LiveViewStreams();
  LiveViewStreams(const LiveViewStreams&) = delete;
  LiveViewStreams& operator=(const LiveViewStreams&) = delete;

  // Logs in (waiting up to timeoutMs for the result) and starts one preview
  // per window handle, channel i into window i. False with a line on stderr.
  bool Start(const LiveViewDevice& device, const std::vector<void*>& windows, int timeoutMs);
  void Stop();
  // Shows every stream in a fisheye layout (0-40; 41 plain). It applies to
  // pictures marked as fisheye pictures.
  void SetFishEyeMode(int mode);
  // Frames handed to the players so far, all streams together.
  uint64_t FramesIn() const { return m_framesIn.load(); }

 private:
  struct Stream {
    LiveViewStreams* owner = nullptr;
    void* play = nullptr;
    QVNetPreviewHandle preview = nullptr;
  };
  static void OnStatus(uintptr_t code, void* user);
  static void OnFrame(const void* frame, uint32_t length, void* user);

  QVNetConnHandle m_conn = nullptr;
  std::vector<std::unique_ptr<Stream>> m_streams;
  std::mutex m_mutex;
  std::condition_variable m_loginChanged;
  int m_loginResult = -1;  // last login status code, -1 while none
  std::atomic<uint64_t> m_framesIn{0};
};
