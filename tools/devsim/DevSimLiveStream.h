// One live stream of the simulator, whatever carries it: a TCP session
// socket (MsgType 71) or datagrams to a UDP peer (MsgTypes 81/82). The
// stream replays its channel's loop at the frame rate, picks up the faults
// armed on it, and records a digest of every frame it sends so that tests
// can compare what a client delivers with what the device sent.
#pragma once

#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "devsim/DevSimFrames.h"

namespace devsim {

class DevSimCore;

// The clock of a stream's pacing and waits.
using SteadyClock = std::chrono::steady_clock;
// How long a sending loop waits at most before it looks again at its
// socket and its stop request.
constexpr int kWatchStepMs = 50;
// The highest stream type a device serves: main, sub, mobile.
constexpr uint8_t kMaxStreamType = 2;

enum class StreamTransport { Tcp, Udp };
// What a stream carries: the live picture, or a recording (DevSimRecords.h).
enum class StreamPurpose { Live, Playback, KeyFrames, Download };

// One frame as a stream sent it.
struct SentFrame {
  uint32_t frameNo = 0;
  uint8_t frameType = 0;          // 'I', 'P' or 'A'
  uint32_t bytes = 0;             // frame header and payload
  bool whole = true;              // false: a fault cut or damaged its packs
  std::array<uint8_t, 32> sha256{};  // of the frame's bytes (header and payload)
  int32_t picture = -1;           // a live video frame: the counter drawn in it (its loop index)
  SteadyClock::time_point sentAt{};  // when it was handed to the transport
  uint64_t streamEnd = 0;         // the stream's pack bytes up to the end of this frame's packs
};

// What one stream sent.
struct SentStream {
  uint32_t id = 0;                // from 1, in the order streams opened
  uint32_t session = 0;           // the login's session value
  uint32_t channel = 0;
  uint8_t streamType = 0;         // as the client asked (2, mobile, sends the sub stream)
  StreamTransport transport = StreamTransport::Tcp;
  StreamPurpose purpose = StreamPurpose::Live;
  std::string peer;               // where the packs go, "127.0.0.x:port" (TCP: the socket's peer)
  bool ended = false;
  uint64_t framesSent = 0;
  uint64_t bytesSent = 0;         // pack bytes the transport took (its send returned)
  std::vector<SentFrame> frames;  // the first kSentFramesKept
};

constexpr size_t kSentFramesKept = 20000;

class LiveStream {
 public:
  using Clock = SteadyClock;
  enum class Cut { None, MidFrame };

  LiveStream(uint32_t id, uint32_t session, uint32_t channel, uint8_t streamType, StreamTransport transport);
  virtual ~LiveStream() = default;
  LiveStream(const LiveStream&) = delete;
  LiveStream& operator=(const LiveStream&) = delete;

  uint32_t Id() const { return m_id; }
  uint32_t Session() const { return m_session; }
  uint32_t Channel() const { return m_channel; }
  uint8_t StreamType() const { return m_streamType; }
  StreamTransport Transport() const { return m_transport; }

  // ---- The transport -------------------------------------------------------
  // Waits until `until`; false when the stream has ended meanwhile.
  virtual bool WaitUntil(Clock::time_point until) = 0;
  // Sends one frame's packs (back to back, as CutIntoPacks makes them); with
  // Cut::MidFrame only about half of them, after which the stream ends.
  virtual bool SendPacks(const std::vector<uint8_t>& packs, Cut cut) = 0;
  // Ends the stream from any thread.
  virtual void End() = 0;

  // ---- Faults armed by control commands ------------------------------------
  void ArmCloseMidFrame() { m_closeMidFrame = true; }
  bool TakeCloseMidFrame() { return m_closeMidFrame.exchange(false); }
  void ArmPackFault(PackFault f) { m_packFault = static_cast<int>(f); }
  PackFault TakePackFault() { return static_cast<PackFault>(m_packFault.exchange(0)); }
  void ForceIFrame() { m_forceI = true; }
  bool TakeForceIFrame() { return m_forceI.exchange(false); }
  // The next `count` frames of frameType go out without their last pack.
  void ArmDropPack(uint8_t frameType, uint32_t count);
  bool TakeDropPack(uint8_t frameType);

  // ---- The record ------------------------------------------------------------
  void SetPeerText(const std::string& peer);
  void SetPurpose(StreamPurpose purpose);
  // A frame about to go out as packBytes bytes of packs.
  void RecordFrame(const std::vector<uint8_t>& frame, size_t packBytes, bool whole, int32_t picture = -1);
  // The transport took that many bytes.
  void RecordBytesSent(size_t bytes);
  void MarkLastFrameCut();
  void MarkEnded();
  SentStream Record() const;

 private:
  const uint32_t m_id, m_session, m_channel;
  const uint8_t m_streamType;
  const StreamTransport m_transport;
  std::atomic<bool> m_closeMidFrame{false};
  std::atomic<int> m_packFault{0};
  std::atomic<bool> m_forceI{false};
  std::atomic<uint32_t> m_dropI{0}, m_dropP{0}, m_dropA{0};

  mutable std::mutex m_recordMutex;
  SentStream m_record;
};

// Where each pack starts in a run of packs made by CutIntoPacks.
std::vector<size_t> PackOffsets(const std::vector<uint8_t>& packs);

// Sends one frame as packs with the faults armed on the stream and records
// it; false when the stream is to end (the transport failed or the frame was
// cut on purpose).
bool SendStreamFrame(LiveStream& stream, const std::vector<uint8_t>& frame, uint32_t packBytes, int32_t picture = -1);

// Replays the stream's channel loop until the stream, its login or the
// instance ends.
void RunLiveStream(DevSimCore& core, LiveStream& stream);

}  // namespace devsim
