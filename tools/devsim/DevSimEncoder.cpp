/*
 * Encodes video loops with libavcodec and shares each one between the callers that ask for the
 * same key. GetEncodedLoop looks up the key's text in a process-wide map of futures: the first
 * caller encodes, later ones wait for its result or take it. EncodeVideoLoop chooses the pictures,
 * EncodePictureList draws and encodes them, and Drain collects the packets as frames with uniform
 * start codes. A loop is handed out only after its frame count and key frame positions have been
 * checked.
 */
#include "devsim/DevSimEncoder.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/opt.h>
}

#include <algorithm>
#include <future>
#include <map>
#include <mutex>

#include "devsim/DevSimFisheye.h"
#include "devsim/DevSimAv.h"
#include "devsim/DevSimPicture.h"
#include "devsim/DevSimRefFrames.h"

namespace devsim {
namespace {

CodecCtxPtr OpenEncoder(const StreamProfile& p, std::string& error) {
  const bool h265 = p.codec == VideoCodec::H265;
  const AVCodec* codec = avcodec_find_encoder_by_name(h265 ? "libx265" : "libx264");
  if (!codec) {
    error = h265 ? "libavcodec has no libx265 encoder" : "libavcodec has no libx264 encoder";
    return nullptr;
  }
  CodecCtxPtr ctx(avcodec_alloc_context3(codec));
  if (!ctx) return error = "out of memory", nullptr;
  ctx->width = p.width;
  ctx->height = p.height;
  ctx->time_base = AVRational{1, p.fps};
  ctx->framerate = AVRational{p.fps, 1};
  ctx->pix_fmt = AV_PIX_FMT_YUV420P;
  ctx->color_range = AVCOL_RANGE_MPEG;
  ctx->colorspace = AVCOL_SPC_SMPTE170M;
  ctx->gop_size = static_cast<int>(p.gop);
  ctx->keyint_min = static_cast<int>(p.gop);
  ctx->max_b_frames = 0;
  ctx->bit_rate = static_cast<int64_t>(p.bitrateKbps) * 1000;
  ctx->thread_count = 1;
  av_opt_set(ctx->priv_data, "preset", "ultrafast", 0);
  av_opt_set(ctx->priv_data, "tune", "zerolatency", 0);
  const std::string g = std::to_string(p.gop);
  if (h265) {
    // x265 ignores thread_count and runs a pool of its own: one thread here
    // too, as for H.264 (its threads' hand-offs are also invisible to TSan).
    const std::string params = "keyint=" + g + ":min-keyint=" + g +
                               ":scenecut=0:bframes=0:open-gop=0:repeat-headers=1:log-level=error"
                               ":pools=none:frame-threads=1";
    av_opt_set(ctx->priv_data, "x265-params", params.c_str(), 0);
  } else {
    // With scene cuts off, key frames come only at the fixed interval. repeat-headers puts the
    // parameter sets before each of them, so decoding can begin at any key frame.
    const std::string params = "keyint=" + g + ":min-keyint=" + g + ":scenecut=0:bframes=0:repeat-headers=1";
    av_opt_set(ctx->priv_data, "x264-params", params.c_str(), 0);
  }
  const int rc = avcodec_open2(ctx.get(), codec, nullptr);
  if (rc < 0) {
    error = "cannot open encoder: " + AvError(rc);
    return nullptr;
  }
  return ctx;
}

// EAGAIN means the encoder wants another picture, EOF that a flush has emptied it. Both are a
// normal end, so the same loop serves after each picture and after the last.
bool Drain(AVCodecContext* ctx, AVPacket* pkt, std::vector<EncodedFrame>& out, std::string& error) {
  for (;;) {
    const int rc = avcodec_receive_packet(ctx, pkt);
    if (rc == AVERROR(EAGAIN) || rc == AVERROR_EOF) return true;
    if (rc < 0) return error = "encode failed: " + AvError(rc), false;
    EncodedFrame f;
    f.key = (pkt->flags & AV_PKT_FLAG_KEY) != 0;
    f.data = WithLongStartCodes(pkt->data, static_cast<size_t>(pkt->size));
    out.push_back(std::move(f));
    av_packet_unref(pkt);
  }
}

// Encodes the loop pictures given (indices), the first as a key frame, with
// an encoder of their own.
bool EncodePictureList(const LoopKey& key, const std::vector<uint32_t>& pictures, std::vector<EncodedFrame>& out,
                       std::string& error) {
  const StreamProfile& p = key.profile;
  CodecCtxPtr ctx = OpenEncoder(p, error);
  if (!ctx) return false;
  FramePtr frame(av_frame_alloc());
  PacketPtr pkt(av_packet_alloc());
  if (!frame || !pkt) return error = "out of memory", false;
  frame->format = AV_PIX_FMT_YUV420P;
  frame->width = p.width;
  frame->height = p.height;
  if (av_frame_get_buffer(frame.get(), 0) < 0) return error = "out of memory", false;
  I420Picture pic;
  pic.Allocate(p.width, p.height);
  for (size_t n = 0; n < pictures.size(); ++n) {
    if (key.fisheye) {
      if (n == 0) DrawFisheyePicture(pic);  // a still scene
    } else {
      DrawChannelPicture(pic, key.colour, key.channel, pictures[n]);
    }
    // The encoder may still hold a reference to the buffer sent last; this gives the frame one of
    // its own before it is overwritten.
    if (av_frame_make_writable(frame.get()) < 0) return error = "frame not writable", false;
    for (int y = 0; y < p.height; ++y)
      std::copy_n(pic.y.data() + y * p.width, p.width, frame->data[0] + y * frame->linesize[0]);
    for (int y = 0; y < p.height / 2; ++y) {
      std::copy_n(pic.u.data() + y * (p.width / 2), p.width / 2, frame->data[1] + y * frame->linesize[1]);
      std::copy_n(pic.v.data() + y * (p.width / 2), p.width / 2, frame->data[2] + y * frame->linesize[2]);
    }
    // The timestamp counts places in the list, while the key frame test uses the picture's number
    // in the loop: with gop 25, the list 0, 5, 25 gets timestamps 0, 1, 2 and asks for key frames
    // at pictures 0 and 25.
    frame->pts = static_cast<int64_t>(n);
    frame->pict_type = pictures[n] % p.gop == 0 ? AV_PICTURE_TYPE_I : AV_PICTURE_TYPE_NONE;
    const int rc = avcodec_send_frame(ctx.get(), frame.get());
    if (rc < 0) return error = "encode failed: " + AvError(rc), false;
    if (!Drain(ctx.get(), pkt.get(), out, error)) return false;
  }
  // A null frame starts the flush; without it, pictures the encoder still holds would be missing.
  avcodec_send_frame(ctx.get(), nullptr);
  return Drain(ctx.get(), pkt.get(), out, error);
}

std::shared_ptr<const EncodedLoop> EncodeVideoLoop(const LoopKey& key, std::string& error) {
  const StreamProfile& p = key.profile;
  auto loop = std::make_shared<EncodedLoop>();
  loop->key = key;
  if (p.vInterval != 0) {
    // Each call of this callback opens a fresh encoder, so every list passed to it starts a
    // sequence of its own.
    const EncodePictures run = [&key](const std::vector<uint32_t>& pictures, std::vector<EncodedFrame>& out,
                                      std::string& why) { return EncodePictureList(key, pictures, out, why); };
    if (!BuildLoopWithVFrames(key.frames, p.gop, p.vInterval, run, loop->frames, error)) return nullptr;
  } else {
    std::vector<uint32_t> pictures(key.frames);
    for (uint32_t i = 0; i < key.frames; ++i) pictures[i] = i;
    if (!EncodePictureList(key, pictures, loop->frames, error)) return nullptr;
  }

  if (loop->frames.size() != key.frames) {
    error = "encoder returned " + std::to_string(loop->frames.size()) + " frames for " + std::to_string(key.frames);
    return nullptr;
  }
  // For 100 frames with gop 25, frames 0, 25, 50 and 75 must be key frames and no others.
  for (uint32_t i = 0; i < key.frames; ++i) {
    if (loop->frames[i].key != (i % p.gop == 0)) {
      error = "encoder did not keep the fixed GOP";
      return nullptr;
    }
  }
  return loop;
}

// Guards the map only, not the encoding, so different keys can be encoded at the same time.
// Finished loops stay in the map until the process ends.
std::mutex g_videoLoopsMutex;
std::map<std::string, std::shared_future<std::shared_ptr<const EncodedLoop>>> g_videoLoops;

}  // namespace

// Serves as the map's key, so whatever changes the encoded bytes has to appear in it, or two
// different loops would be taken for one. At 25 fps, 2048 kbit/s, gop 50 and 100 frames it reads
// h264/1280x720/25/2048/50/100/10,20,30/0/v0.
std::string LoopKey::Text() const {
  return std::string(profile.codec == VideoCodec::H265 ? "h265" : "h264") + "/" + std::to_string(profile.width) +
         "x" + std::to_string(profile.height) + "/" + std::to_string(profile.fps) + "/" +
         std::to_string(profile.bitrateKbps) + "/" + std::to_string(profile.gop) + "/" + std::to_string(frames) +
         "/" + std::to_string(colour.r) + "," + std::to_string(colour.g) + "," + std::to_string(colour.b) + "/" +
         std::to_string(channel) + "/v" + std::to_string(profile.vInterval) + (fisheye ? "/fisheye" : "");
}

std::shared_ptr<const EncodedLoop> GetEncodedLoop(const LoopKey& key, std::string& error) {
  const std::string text = key.Text();
  std::promise<std::shared_ptr<const EncodedLoop>> mine;
  std::shared_future<std::shared_ptr<const EncodedLoop>> result;
  bool encodeHere = false;
  {
    std::lock_guard<std::mutex> lock(g_videoLoopsMutex);
    auto it = g_videoLoops.find(text);
    if (it == g_videoLoops.end()) {
      result = mine.get_future().share();
      g_videoLoops.emplace(text, result);
      encodeHere = true;
    } else {
      result = it->second;
    }
  }
  if (encodeHere) {
    std::string why;
    auto loop = EncodeVideoLoop(key, why);
    if (!loop) {
      // Erased before the promise is set: callers already waiting get the null, while one that
      // comes after this finds no entry and encodes anew.
      std::lock_guard<std::mutex> lock(g_videoLoopsMutex);
      g_videoLoops.erase(text);  // a later call may try again
    }
    // Set on failure too, or the waiters' get() would throw a broken promise error.
    mine.set_value(loop);
    if (!loop) error = why;
    return loop;
  }
  auto loop = result.get();
  if (!loop) error = "encoding of " + text + " failed";
  return loop;
}

// Turns 3-byte and 4-byte start codes into 4-byte ones. In 00 00 01 67 AA 00 00 00 01 68 the units
// start at 3 and 9; the first is cut at 6, loses one zero and ends at 5, which gives 00 00 00 01
// 67 AA 00 00 00 01 68. Bytes before the first start code are dropped, and data without one gives
// an empty result.
std::vector<uint8_t> WithLongStartCodes(const uint8_t* data, size_t size) {
  std::vector<uint8_t> out;
  out.reserve(size + 16);
  std::vector<size_t> starts;  // first byte after each start code
  for (size_t i = 0; i + 2 < size; ++i) {
    if (data[i] == 0 && data[i + 1] == 0 && data[i + 2] == 1) {
      starts.push_back(i + 3);
      i += 2;
    }
  }
  for (size_t k = 0; k < starts.size(); ++k) {
    size_t end = k + 1 < starts.size() ? starts[k + 1] - 3 : size;
    while (end > starts[k] && data[end - 1] == 0) --end;  // zeros before the next start code
    const uint8_t code[4] = {0, 0, 0, 1};
    out.insert(out.end(), code, code + 4);
    out.insert(out.end(), data + starts[k], data + end);
  }
  return out;
}

}  // namespace devsim
