/*
 * Feeds access units to libavcodec one at a time and reads the channel picture out of each decoded
 * frame. One AVFrame and one AVPacket are reused for the object's lifetime. Flush ends the stream,
 * so it belongs after the last Decode.
 */
#include "TestDecoder.h"

extern "C" {
#include <libavcodec/avcodec.h>
}

namespace devsimtest {

TestDecoder::TestDecoder(bool h265) {
  const AVCodec* codec = avcodec_find_decoder(h265 ? AV_CODEC_ID_HEVC : AV_CODEC_ID_H264);
  if (!codec) return;
  m_ctx = avcodec_alloc_context3(codec);
  // Low delay and a single thread keep the decoder from holding pictures back for reordering or
  // frame threading.
  m_ctx->flags |= AV_CODEC_FLAG_LOW_DELAY;
  m_ctx->thread_count = 1;
  // Freeing also sets m_ctx to null, which is how Ok() and Decode learn of the failure.
  if (avcodec_open2(m_ctx, codec, nullptr) < 0) avcodec_free_context(&m_ctx);
  m_frame = av_frame_alloc();
  m_pkt = av_packet_alloc();
}

TestDecoder::~TestDecoder() {
  av_packet_free(&m_pkt);
  av_frame_free(&m_frame);
  avcodec_free_context(&m_ctx);
}

bool TestDecoder::Drain(std::vector<DecodedPicture>& out) {
  for (;;) {
    const int rc = avcodec_receive_frame(m_ctx, m_frame);
    // EAGAIN means more input is needed and EOF that the flush is complete; both are normal ends.
    if (rc == AVERROR(EAGAIN) || rc == AVERROR_EOF) return true;
    if (rc < 0) return false;
    DecodedPicture p;
    p.width = m_frame->width;
    p.height = m_frame->height;
    devsim::PicturePlanes planes;
    planes.y = m_frame->data[0];
    planes.u = m_frame->data[1];
    planes.v = m_frame->data[2];
    planes.yStride = m_frame->linesize[0];
    planes.uStride = m_frame->linesize[1];
    planes.vStride = m_frame->linesize[2];
    planes.width = m_frame->width;
    planes.height = m_frame->height;
    // The planes point into m_frame, so they must be read before the unref below releases them.
    p.reading = devsim::ReadChannelPicture(planes);
    out.push_back(p);
    av_frame_unref(m_frame);
  }
}

bool TestDecoder::Decode(const std::vector<uint8_t>& au, std::vector<DecodedPicture>& out) {
  if (!m_ctx) return false;
  if (av_new_packet(m_pkt, static_cast<int>(au.size())) < 0) return false;
  std::copy(au.begin(), au.end(), m_pkt->data);
  const int rc = avcodec_send_packet(m_ctx, m_pkt);
  av_packet_unref(m_pkt);
  if (rc < 0) return false;
  return Drain(out);
}

bool TestDecoder::Flush(std::vector<DecodedPicture>& out) {
  // A null packet puts the decoder into draining mode.
  if (!m_ctx || avcodec_send_packet(m_ctx, nullptr) < 0) return false;
  return Drain(out);
}

}  // namespace devsimtest
