/*
 * Synthesises one second of a sine tone, runs it through libavcodec's G.711 encoder and cuts the
 * result into ready frame payloads. GetAudioLoop looks in a process-wide map under a mutex and
 * calls EncodeAudioLoop only for a codec and channel that have no loop yet; later callers share
 * the same immutable object through its shared_ptr.
 */
#include "devsim/DevSimAudio.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/channel_layout.h>
}

#include <cmath>
#include <map>
#include <mutex>

namespace devsim {
namespace {

std::mutex g_audioLoopsMutex;
std::map<std::pair<int, uint32_t>, std::shared_ptr<const AudioLoop>> g_audioLoops;

std::shared_ptr<const AudioLoop> EncodeAudioLoop(AudioCodec codec, uint32_t channel, std::string& error) {
  const AVCodec* enc = avcodec_find_encoder(codec == AudioCodec::G711A ? AV_CODEC_ID_PCM_ALAW : AV_CODEC_ID_PCM_MULAW);
  if (!enc) return error = "libavcodec has no G.711 encoder", nullptr;
  AVCodecContext* ctx = avcodec_alloc_context3(enc);
  AVFrame* frame = av_frame_alloc();
  AVPacket* pkt = av_packet_alloc();
  // The free functions accept null pointers, so this also serves the exit where one of the three
  // allocations failed.
  auto release = [&] {
    av_packet_free(&pkt);
    av_frame_free(&frame);
    avcodec_free_context(&ctx);
  };
  if (!ctx || !frame || !pkt) return release(), error = "out of memory", nullptr;
  ctx->sample_fmt = AV_SAMPLE_FMT_S16;
  ctx->sample_rate = kAudioSampleRate;
  av_channel_layout_default(&ctx->ch_layout, 1);
  if (avcodec_open2(ctx, enc, nullptr) < 0) return release(), error = "cannot open the G.711 encoder", nullptr;

  auto loop = std::make_shared<AudioLoop>();
  loop->codec = codec;
  loop->toneHz = ChannelToneHz(channel);
  const uint32_t packets = kAudioFramesPerLoop * kAudioPacketsPerFrame;
  std::vector<uint8_t> coded;
  for (uint32_t k = 0; k < packets; ++k) {
    // av_frame_unref resets the frame at the end of a pass, so format and buffer are set up again
    // here.
    frame->format = AV_SAMPLE_FMT_S16;
    frame->sample_rate = kAudioSampleRate;
    frame->nb_samples = kAudioPacketSamples;
    av_channel_layout_default(&frame->ch_layout, 1);
    if (av_frame_get_buffer(frame, 0) < 0) return release(), error = "out of memory", nullptr;
    auto* samples = reinterpret_cast<int16_t*>(frame->data[0]);
    for (uint32_t i = 0; i < kAudioPacketSamples; ++i) {
      // The sample index runs on across packets (k = 1 starts at sample 160, t = 0.02 s), so the
      // phase does not jump; a whole number of Hz also makes the loop's end meet its start.
      const double t = static_cast<double>(k * kAudioPacketSamples + i) / kAudioSampleRate;
      samples[i] = static_cast<int16_t>(std::lround(8000.0 * std::sin(2 * M_PI * loop->toneHz * t)));
    }
    if (avcodec_send_frame(ctx, frame) < 0) return release(), error = "G.711 encoding failed", nullptr;
    av_frame_unref(frame);
    while (avcodec_receive_packet(ctx, pkt) == 0) {
      coded.insert(coded.end(), pkt->data, pkt->data + pkt->size);
      av_packet_unref(pkt);
    }
  }
  release();
  // G.711 codes a sample as one byte, so 50 packets of 160 samples must give 8000 bytes; the
  // slicing below relies on it.
  if (coded.size() != static_cast<size_t>(packets) * kAudioPacketSamples)
    return error = "G.711 encoder returned an unexpected length", nullptr;

  const uint8_t prefix[4] = {0x00, 0x01, static_cast<uint8_t>(kAudioPacketSamples / 2), 0x00};
  for (uint32_t f = 0; f < kAudioFramesPerLoop; ++f) {
    std::vector<uint8_t> payload;
    for (uint32_t p = 0; p < kAudioPacketsPerFrame; ++p) {
      payload.insert(payload.end(), prefix, prefix + 4);
      const uint8_t* src = coded.data() + (f * kAudioPacketsPerFrame + p) * kAudioPacketSamples;
      payload.insert(payload.end(), src, src + kAudioPacketSamples);
    }
    loop->frames.push_back(std::move(payload));
  }
  return loop;
}

}  // namespace

// The modulo keeps tones between 300 and 3200 Hz, below half the sample rate; channel 30 sounds
// like channel 0.
uint32_t ChannelToneHz(uint32_t channel) { return 300 + 100 * (channel % 30); }

std::shared_ptr<const AudioLoop> GetAudioLoop(AudioCodec codec, uint32_t channel, std::string& error) {
  if (codec == AudioCodec::None) return error = "no audio configured", nullptr;
  std::lock_guard<std::mutex> lock(g_audioLoopsMutex);
  // A failed encode leaves the slot null, so the next call tries again. Holding the lock while
  // encoding keeps two callers from building the same loop.
  auto& slot = g_audioLoops[{static_cast<int>(codec), channel}];
  if (!slot) slot = EncodeAudioLoop(codec, channel, error);
  return slot;
}

}  // namespace devsim
