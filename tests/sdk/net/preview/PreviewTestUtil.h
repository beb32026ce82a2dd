// Helpers of the live preview tests: simulators with small pictures, a
// logged-in connection, a recorder of one stream entry's frames and status
// codes (frames are kept as SHA-256 digests computed with OpenSSL), and the
// delivery a client must show for what a simulator stream sent.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "devsim/DevSimServer.h"
#include "sdk/net/NetTestSupport.h"
#include "sdk/net/QVNet.h"
#include "tools/devsim/SimStart.h"

namespace previewtest {

using namespace qvnet;

using Digest = std::array<uint8_t, 32>;

// The longest a preview test waits for a stream's frames or status.
constexpr uint32_t kPreviewWaitMs = 15000;

Digest Sha256Of(const void* data, size_t size);
std::string HexOf(const Digest& d);

using qvnettest::TimeScale;

// A device with `channels` channels, main 176x144 and sub 96x64 at 25 fps
// with a key frame every 10 frames, accounts admin/secret1 (all rights) and
// viewer/view2 (preview of channel 0 only). `extra` is appended (INI text).
std::string SimConfigText(const std::string& profile, uint32_t channels = 2, const std::string& extra = "");
inline std::unique_ptr<devsim::DevSimServer> StartSim(const std::string& configText,
                                                      const std::string& host = "127.0.0.1") {
  return devsimtest::StartSim(configText, host, 120000);
}

using qvnettest::CodeLog;

// A logged-in connection to a simulator, stopped at the end of its scope.
class Connection {
 public:
  Connection(const devsim::DevSimServer& sim, const char* user = "admin", const char* password = "secret1",
             bool autoReconnect = true);
  ~Connection();
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  bool LoggedIn(uint32_t timeoutMs = 10000) const;
  QVNetConnHandle Handle() const { return m_handle; }
  void Stop();
  uint32_t SessionValue() const;
  // The connection's own codes. Codes its callback gets with another user
  // pointer (a preview entry without a status callback of its own, whose
  // user must then be a StreamRecorder) go to that recorder's ViaConnection().
  CodeLog& Codes() { return m_codes; }

 private:
  static void OnStatus(uintptr_t code, void* user);
  std::string m_host;
  QVNetConnHandle m_handle = nullptr;
  CodeLog m_codes;
};

struct ReceivedFrame {
  uint32_t frameNo = 0;
  uint8_t frameType = 0;
  uint8_t channel = 0;
  bool decodeOnly = false;
  uint32_t length = 0;     // as the data callback gave it
  uint32_t frameSize = 0;  // FrameSize of the header
  Digest sha256{};         // of the header and FrameSize payload bytes
};

// One stream entry's callbacks.
class StreamRecorder {
 public:
  static void OnData(const void* frame, uint32_t length, void* user);
  static void OnStatus(uintptr_t code, void* user);

  std::vector<ReceivedFrame> Frames() const;
  size_t FrameCount() const;
  bool WaitForFrames(size_t count, uint32_t timeoutMs) const;
  CodeLog& Codes() { return m_codes; }
  // Codes that reached the connection's status callback with this user.
  CodeLog& ViaConnection() { return m_viaConnection; }
  // Codes and frames in one timeline: a frame is recorded as code 0.
  std::vector<uint32_t> Timeline() const;
  // Runs inside the data callback (on the session's task).
  void SetFrameHook(std::function<void(const ReceivedFrame&)> hook);

 private:
  mutable std::mutex m_lock;
  mutable std::condition_variable m_cond;
  std::vector<ReceivedFrame> m_frames;
  std::vector<uint32_t> m_timeline;
  std::function<void(const ReceivedFrame&)> m_hook;
  CodeLog m_codes;
  CodeLog m_viaConnection;
};

// A request for one stream with the recorder's callbacks.
QVNetPreviewParam PreviewRequest(uint32_t channel, uint8_t streamType, StreamRecorder* recorder,
                                 bool autoReconnect = true, uint32_t protocol = 0);

// Stops the entry when it goes out of scope.
class PreviewGuard {
 public:
  PreviewGuard(QVNetConnHandle conn, const QVNetPreviewParam& request);
  ~PreviewGuard();
  PreviewGuard(const PreviewGuard&) = delete;
  PreviewGuard& operator=(const PreviewGuard&) = delete;
  QVNetPreviewHandle Handle() const { return m_handle; }
  void Stop();

 private:
  QVNetConnHandle m_conn;
  QVNetPreviewHandle m_handle;
};

// What a client must deliver of one simulator stream, from its start: whole
// frames from the first 'I' frame on, except that after a key frame that
// arrived damaged every frame is dropped until the next 'I' frame.
std::vector<Digest> ExpectedDelivery(const devsim::SentStream& sent);

// The received frames are, in order, a prefix of the streams' expected
// deliveries one after another, where every stream but the last may also
// miss its final frame (held back when its stream ended) and must have
// delivered all the others. At least `minFrames` frames must be there.
::testing::AssertionResult DeliveredInOrder(const std::vector<ReceivedFrame>& received,
                                            const std::vector<devsim::SentStream>& streams, size_t minFrames);

// The simulator's streams of one session, channel and type, in order.
std::vector<devsim::SentStream> SentStreamsOf(const devsim::DevSimServer& sim, uint32_t session, uint32_t channel,
                                              uint8_t streamType);

using qvnettest::WaitUntil;

}  // namespace previewtest
