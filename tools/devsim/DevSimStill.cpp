/*
 * Draws a channel picture in limited-range I420, converts it to what the chosen format needs and
 * encodes it as a single frame with libavcodec. JPEG gets full-range YUV planes and PNG gets
 * packed RGB. EncodeStill runs all the steps, and each failure it detects sets the error text and
 * returns an empty vector.
 */
#include "devsim/DevSimStill.h"

#include <algorithm>
#include <memory>

#include "devsim/DevSimAv.h"
#include "devsim/DevSimPicture.h"

namespace devsim {
namespace {

uint8_t Clamp8(int v) { return static_cast<uint8_t>(std::min(255, std::max(0, v))); }

// Limited-range BT.601 samples to the full range a JPEG file holds.
uint8_t FullLuma(uint8_t y) { return Clamp8((int(y) - 16) * 255 / 219); }
// Scales around the neutral value 128, which stays 128. 240 gives 112 * 255 / 224 = 127, so 255;
// 16 gives -127, so 1, as integer division rounds towards zero.
uint8_t FullChroma(uint8_t c) { return Clamp8((int(c) - 128) * 255 / 224 + 128); }

void FillJpegPlanes(const I420Picture& pic, AVFrame* frame) {
  // Frame rows may be padded, so they are addressed by linesize, while the rows of pic follow each
  // other without gaps.
  for (int row = 0; row < pic.height; ++row)
    for (int col = 0; col < pic.width; ++col)
      frame->data[0][row * frame->linesize[0] + col] = FullLuma(pic.y[size_t(row) * pic.width + col]);
  const int cw = pic.width / 2, ch = pic.height / 2;
  for (int row = 0; row < ch; ++row)
    for (int col = 0; col < cw; ++col) {
      frame->data[1][row * frame->linesize[1] + col] = FullChroma(pic.u[size_t(row) * cw + col]);
      frame->data[2][row * frame->linesize[2] + col] = FullChroma(pic.v[size_t(row) * cw + col]);
    }
}

// Limited-range BT.601 to RGB.
void FillRgb(const I420Picture& pic, AVFrame* frame) {
  const int cw = pic.width / 2;
  for (int row = 0; row < pic.height; ++row) {
    uint8_t* out = frame->data[0] + row * frame->linesize[0];
    for (int col = 0; col < pic.width; ++col) {
      // The factors are scaled by 256, and adding 128 before the shift rounds to nearest. White
      // with y = 235 and neutral chroma gives 298 * 219 + 128 = 65390, and 65390 >> 8 = 255; y =
      // 16 gives 0.
      const int y = pic.y[size_t(row) * pic.width + col] - 16;
      // One chroma sample serves a block of 2 by 2 pixels, hence the halved row and column.
      const int u = pic.u[size_t(row / 2) * cw + col / 2] - 128;
      const int v = pic.v[size_t(row / 2) * cw + col / 2] - 128;
      out[3 * col] = Clamp8((298 * y + 409 * v + 128) >> 8);
      out[3 * col + 1] = Clamp8((298 * y - 100 * u - 208 * v + 128) >> 8);
      out[3 * col + 2] = Clamp8((298 * y + 516 * u + 128) >> 8);
    }
  }
}

}  // namespace

std::vector<uint8_t> EncodeStill(StillFormat format, Rgb colour, uint32_t channel, uint32_t counter, int width,
                                 int height, std::string& error) {
  const bool jpeg = format == StillFormat::Jpeg;
  const AVCodec* codec = avcodec_find_encoder(jpeg ? AV_CODEC_ID_MJPEG : AV_CODEC_ID_PNG);
  if (!codec) return error = jpeg ? "no mjpeg encoder" : "no png encoder", std::vector<uint8_t>();
  CodecCtxPtr ctx(avcodec_alloc_context3(codec));
  FramePtr frame(av_frame_alloc());
  PacketPtr packet(av_packet_alloc());
  if (!ctx || !frame || !packet) return error = "out of memory", std::vector<uint8_t>();
  ctx->width = width;
  ctx->height = height;
  ctx->time_base = AVRational{1, 25};
  ctx->pix_fmt = jpeg ? AV_PIX_FMT_YUVJ420P : AV_PIX_FMT_RGB24;
  ctx->color_range = jpeg ? AVCOL_RANGE_JPEG : AVCOL_RANGE_UNSPECIFIED;
  ctx->thread_count = 1;
  if (jpeg) {
    // Selects a fixed quantiser of 3 instead of a target bit rate. The frame needs the same
    // quality value, which is copied to it before encoding.
    ctx->flags |= AV_CODEC_FLAG_QSCALE;
    ctx->global_quality = FF_QP2LAMBDA * 3;
  }
  if (avcodec_open2(ctx.get(), codec, nullptr) < 0) return error = "cannot open the still encoder", std::vector<uint8_t>();
  frame->width = width;
  frame->height = height;
  frame->format = ctx->pix_fmt;
  if (av_frame_get_buffer(frame.get(), 0) < 0) return error = "out of memory", std::vector<uint8_t>();
  I420Picture pic;
  pic.Allocate(width, height);
  DrawChannelPicture(pic, colour, channel, counter);
  if (jpeg) {
    frame->quality = ctx->global_quality;
    FillJpegPlanes(pic, frame.get());
  } else {
    FillRgb(pic, frame.get());
  }
  // The null frame tells the encoder that no more input follows, so it gives out a packet it might
  // otherwise hold back.
  if (avcodec_send_frame(ctx.get(), frame.get()) < 0 || avcodec_send_frame(ctx.get(), nullptr) < 0 ||
      avcodec_receive_packet(ctx.get(), packet.get()) < 0)
    return error = "the still encoder failed", std::vector<uint8_t>();
  // The bytes are copied because the packet is freed when this function returns.
  return std::vector<uint8_t>(packet->data, packet->data + packet->size);
}

}  // namespace devsim
