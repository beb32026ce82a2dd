// One libavcodec video decoder driven through the send/receive calls. Shared
// by the general decoder and the H.265 kit class. It carries each frame's
// header through the decoder (as the packet's pts) so that a picture that
// comes out later keeps the header of the frame it was decoded from, converts
// pictures that are not 8-bit 4:2:0 into I420, and drains the decoder.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <mutex>

#include "sdk/base/QVFrameHead.h"
#include "sdk/play/decoder/DecodeResult.h"

extern "C" {
#include <libavcodec/avcodec.h>
}

struct SwsContext;

class CAvVideoCodec {
 public:
  CAvVideoCodec() = default;
  ~CAvVideoCodec();
  CAvVideoCodec(const CAvVideoCodec&) = delete;
  CAvVideoCodec& operator=(const CAvVideoCodec&) = delete;

  // threadCount 1 decodes on the caller's thread; more uses frame threads
  // (which add decoder delay). avcodec_open2 runs under openMutex.
  // 0, or -2 when the decoder cannot be created or opened.
  int Open(AVCodecID codecId, int threadCount, std::mutex& openMutex);
  void Close();
  bool IsOpen() const { return m_context != nullptr; }

  // Feeds one frame's payload. 0 accepted, -1 the decoder refused it.
  int Send(const QVFrameHead* frame);
  // Takes the oldest decoded picture. 0 picture (head receives the header of
  // its frame), -3 none yet, -1 the picture could not be made 4:2:0.
  int Take(QVDecFrame* picture, QVFrameHead* head, QVPictureOwnership ownership);
  // After the last Send: 0 picture, -3 nothing left (the decoder then
  // accepts a new stream).
  int Drain(QVDecFrame* picture, QVFrameHead* head, QVPictureOwnership ownership);

  // Frees a library frame handed out in a lent picture; null is ignored.
  static void FreeFrame(void* frame);

 private:
  static constexpr size_t kHeadRing = 64;
  static constexpr size_t kMaxPending = 16;

  void ReceiveAll();
  void ReleaseBorrowed();
  // Returns a frame in 8-bit 4:2:0 (the same frame, or a converted one, in
  // which case src is freed), or null when it cannot be converted.
  AVFrame* ToI420(AVFrame* src);
  void Fill(AVFrame* frame, QVDecFrame* picture, QVFrameHead* head, QVPictureOwnership ownership);

  AVCodecContext* m_context = nullptr;
  AVPacket* m_packet = nullptr;
  SwsContext* m_sws = nullptr;
  std::deque<AVFrame*> m_pending;   // decoded, not yet taken
  AVFrame* m_borrowed = nullptr;    // the picture last handed out as kBorrowed
  AVFrame* m_spare = nullptr;       // reused for receive calls that yield nothing
  int64_t m_nextPts = 0;
  struct HeadSlot {
    int64_t pts = -1;
    QVFrameHead head{};
  };
  std::array<HeadSlot, kHeadRing> m_heads{};
  QVFrameHead m_lastSent{};
  bool m_draining = false;
};
