/*
 * Feeds compressed frames to libavcodec and queues the pictures it returns, so sending and taking
 * need not pair up one to one. Send stores the frame header in a ring under a running pts and
 * moves finished pictures to m_pending; Take pops the oldest, converts it if needed and finds its
 * header again by pts. Drain signals the end of the stream once and then empties the same queue. A
 * borrowed picture lives only until the next Take, Drain or Close.
 */
#include "sdk/play/decoder/AvVideoCodec.h"

extern "C" {
#include <libavutil/frame.h>
#include <libavutil/pixdesc.h>
#include <libswscale/swscale.h>
}

#include "sdk/base/QvLog.h"

CAvVideoCodec::~CAvVideoCodec() { Close(); }

void CAvVideoCodec::FreeFrame(void* frame) {
  if (frame == nullptr) return;
  AVFrame* f = static_cast<AVFrame*>(frame);
  // av_frame_free clears only this local pointer, so the caller has to clear its own copy, as
  // ReleasePicture does.
  av_frame_free(&f);
}

int CAvVideoCodec::Open(AVCodecID codecId, int threadCount, std::mutex& openMutex) {
  Close();
  const AVCodec* codec = avcodec_find_decoder(codecId);
  if (codec == nullptr) return kQvDecodeNoDecoder;
  m_context = avcodec_alloc_context3(codec);
  m_packet = av_packet_alloc();
  if (m_context == nullptr || m_packet == nullptr) {
    Close();
    return kQvDecodeNoDecoder;
  }
  if (threadCount > 1) {
    m_context->thread_count = threadCount;
    m_context->thread_type = FF_THREAD_FRAME;
  } else {
    m_context->thread_count = 1;
  }
  int opened;
  {
    std::lock_guard<std::mutex> lock(openMutex);
    opened = avcodec_open2(m_context, codec, nullptr);
  }
  if (opened < 0) {
    Close();
    return kQvDecodeNoDecoder;
  }
  return 0;
}

void CAvVideoCodec::Close() {
  // Borrowed, queued and spare frames belong to this object; lent ones left it in Fill and are not
  // touched here.
  ReleaseBorrowed();
  for (AVFrame* f : m_pending) av_frame_free(&f);
  m_pending.clear();
  if (m_spare != nullptr) av_frame_free(&m_spare);
  if (m_context != nullptr) avcodec_free_context(&m_context);
  if (m_packet != nullptr) av_packet_free(&m_packet);
  if (m_sws != nullptr) {
    sws_freeContext(m_sws);
    m_sws = nullptr;
  }
  // Numbering restarts at 0, so old headers must go: a stale slot could otherwise match the pts of
  // a new picture.
  m_heads.fill(HeadSlot{});
  m_nextPts = 0;
  m_draining = false;
}

void CAvVideoCodec::ReleaseBorrowed() {
  if (m_borrowed != nullptr) av_frame_free(&m_borrowed);
}

void CAvVideoCodec::ReceiveAll() {
  for (;;) {
    if (m_spare == nullptr) m_spare = av_frame_alloc();
    if (m_spare == nullptr) return;
    // Any negative result ends the loop, whether the decoder wants more input, has reached its end
    // or failed.
    if (avcodec_receive_frame(m_context, m_spare) < 0) return;  // the spare stays empty
    m_pending.push_back(m_spare);
    m_spare = nullptr;
    // A stream that keeps failing while pictures wait must not grow memory.
    if (m_pending.size() > kMaxPending) {
      av_frame_free(&m_pending.front());
      m_pending.pop_front();
    }
  }
}

int CAvVideoCodec::Send(const QVFrameHead* frame) {
  if (m_context == nullptr) return kQvDecodeNoDecoder;
  if (m_draining) {
    // A new stream after a drain: the decoder must be reset first.
    avcodec_flush_buffers(m_context);
    m_draining = false;
  }
  const int64_t pts = m_nextPts++;
  // With 64 slots, pts 70 lands in slot 6 and overwrites pts 6; the stored pts lets Fill tell the
  // two apart.
  HeadSlot& slot = m_heads[static_cast<size_t>(pts) % kHeadRing];
  slot.pts = pts;
  slot.head = *frame;
  m_lastSent = *frame;

  // The packet points at the caller's payload; libavcodec copies it into a
  // padded buffer of its own because the packet is not reference-counted.
  m_packet->data = const_cast<uint8_t*>(reinterpret_cast<const uint8_t*>(frame) + kQVFrameHeadSize);
  m_packet->size = static_cast<int>(frame->FrameSize);
  m_packet->pts = pts;
  m_packet->dts = AV_NOPTS_VALUE;
  m_packet->pos = -1;
  int r = avcodec_send_packet(m_context, m_packet);
  // EAGAIN means the decoder has output waiting; moving it to the queue makes room, so the same
  // packet is offered once more.
  if (r == AVERROR(EAGAIN)) {
    ReceiveAll();
    r = avcodec_send_packet(m_context, m_packet);
  }
  m_packet->data = nullptr;
  m_packet->size = 0;
  ReceiveAll();
  return r < 0 ? kQvDecodeFailed : 0;
}

AVFrame* CAvVideoCodec::ToI420(AVFrame* src) {
  const auto format = static_cast<AVPixelFormat>(src->format);
  // Everything else is converted, yuvj420p included: its planes look like
  // yuv420p but hold full-range values that would show with wrong contrast.
  if (format == AV_PIX_FMT_YUV420P) return src;

  AVFrame* dst = av_frame_alloc();
  if (dst == nullptr) return nullptr;
  dst->format = AV_PIX_FMT_YUV420P;
  dst->width = src->width;
  dst->height = src->height;
  // The cached context is reused while size and format stay the same and rebuilt when either
  // changes.
  m_sws = sws_getCachedContext(m_sws, src->width, src->height, format, src->width, src->height,
                               AV_PIX_FMT_YUV420P, SWS_BICUBIC, nullptr, nullptr, nullptr);
  // Copying the properties carries the pts over to the new frame; without it Fill could not find
  // the matching header.
  bool ok = m_sws != nullptr && av_frame_get_buffer(dst, 0) >= 0 &&
            av_frame_copy_props(dst, src) >= 0 &&
            sws_scale(m_sws, src->data, src->linesize, 0, src->height, dst->data, dst->linesize) ==
                src->height;
  if (!ok) {
    const char* name = av_get_pix_fmt_name(format);
    QvLogWrite(QV_LOG_WARNING, "decoder: picture format %s cannot be converted to yuv420p, dropped",
                name != nullptr ? name : "unknown");
    av_frame_free(&dst);
    return nullptr;
  }
  av_frame_free(&src);
  return dst;
}

void CAvVideoCodec::Fill(AVFrame* frame, QVDecFrame* picture, QVFrameHead* head,
                         QVPictureOwnership ownership) {
  // The frame's own pts comes first, then libavcodec's estimate. If the ring no longer holds that
  // pts, the header of the last frame sent stands in.
  int64_t pts = frame->pts != AV_NOPTS_VALUE ? frame->pts : frame->best_effort_timestamp;
  const HeadSlot& slot = m_heads[static_cast<size_t>(pts < 0 ? 0 : pts) % kHeadRing];
  *head = (pts >= 0 && slot.pts == pts) ? slot.head : m_lastSent;

  picture->pY = frame->data[0];
  picture->pU = frame->data[1];
  picture->pV = frame->data[2];
  picture->width = frame->width;
  picture->height = frame->height;
  picture->yStride = frame->linesize[0];
  picture->uvStride = frame->linesize[1];
  picture->ownPicture = 0;
  // A lent picture takes the frame with it, and the receiver must release it; a borrowed one is
  // remembered so that the next Take frees it.
  if (ownership == QVPictureOwnership::kLent) {
    picture->pDecFrame = frame;
  } else {
    picture->pDecFrame = nullptr;
    m_borrowed = frame;
  }
}

int CAvVideoCodec::Take(QVDecFrame* picture, QVFrameHead* head, QVPictureOwnership ownership) {
  ReleaseBorrowed();
  while (!m_pending.empty()) {
    AVFrame* frame = m_pending.front();
    m_pending.pop_front();
    frame = ToI420(frame);
    if (frame == nullptr) return kQvDecodeFailed;
    Fill(frame, picture, head, ownership);
    return kQvDecodeOk;
  }
  return kQvDecodeNoPicture;
}

int CAvVideoCodec::Drain(QVDecFrame* picture, QVFrameHead* head, QVPictureOwnership ownership) {
  if (m_context == nullptr) return kQvDecodeNoPicture;
  // The null packet that starts draining is sent once; later calls only empty the queue until Send
  // flushes the decoder for a new stream.
  if (!m_draining) {
    m_draining = true;
    avcodec_send_packet(m_context, nullptr);
    ReceiveAll();
  }
  for (;;) {
    int r = Take(picture, head, ownership);
    // A failed conversion has already used up its queue entry, so the loop goes on to the next
    // picture and is sure to end.
    if (r != kQvDecodeFailed) return r;  // a picture, or nothing left
  }
}
