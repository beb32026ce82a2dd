// Samples per second of our codecs; BM_FfmpegG726Decode decodes the same
// 32 kbit/s stream with libavcodec's adpcm_g726, so the ratio of the two
// decode figures is printed by the same run.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
}

#include "sdk/play/audio/codec/g711.h"
#include "sdk/play/audio/codec/g726.h"

namespace {

constexpr int kSamples = 8000 * 10;  // ten seconds of talk

// Two tones of 310 and 1170 Hz at 8000 samples per second. Their amplitudes add up to at most
// 14000, so the cast to 16 bits cannot overflow.
std::vector<int16_t> makeSignal() {
  std::vector<int16_t> pcm(kSamples);
  for (int i = 0; i < kSamples; ++i) {
    const double t = i / 8000.0;
    pcm[i] = static_cast<int16_t>(9000 * std::sin(2 * M_PI * 310 * t) + 5000 * std::sin(2 * M_PI * 1170 * t));
  }
  return pcm;
}

// Built on the first call and shared afterwards, so every encoder works on the same samples.
const std::vector<int16_t>& signal() {
  static const std::vector<int16_t> pcm = makeSignal();
  return pcm;
}

// Encodes the shared signal for the decode benchmarks. The codes are packed from the top bit down,
// the order that libavcodec's adpcm_g726 reads, so both decoders can take the same bytes.
std::vector<uint8_t> g726Stream(int rate) {
  g726_state_t state;
  g726_init(&state, rate, 0, kG726PackedMsbFirst);
  // One byte per sample is more than enough, as a G.726 code has at most 5 bits; the resize then
  // cuts the buffer to the count the encoder returned.
  std::vector<uint8_t> out(kSamples);
  out.resize(static_cast<size_t>(g726_encode(&state, out.data(), signal().data(), kSamples)));
  return out;
}

void BM_G711AEncode(benchmark::State& st) {
  g711_state_t state;
  g711_init(&state, kG711ALaw);
  std::vector<uint8_t> out(kSamples);
  for (auto _ : st) benchmark::DoNotOptimize(g711_encode(&state, out.data(), signal().data(), kSamples));
  st.SetItemsProcessed(st.iterations() * kSamples);
}

void BM_G711ADecode(benchmark::State& st) {
  g711_state_t state;
  g711_init(&state, kG711ALaw);
  // Decodes one repeated code, so no encoder has to run first.
  std::vector<uint8_t> codes(kSamples, 0x5A);
  std::vector<int16_t> out(kSamples);
  for (auto _ : st) benchmark::DoNotOptimize(g711_decode(&state, out.data(), codes.data(), kSamples));
  st.SetItemsProcessed(st.iterations() * kSamples);
}

void BM_G726Encode(benchmark::State& st) {
  const int rate = static_cast<int>(st.range(0));
  std::vector<uint8_t> out(kSamples);
  for (auto _ : st) {
    // G.726 adapts as it goes, so each pass starts from a fresh state and repeats exactly the same
    // work.
    g726_state_t state;
    g726_init(&state, rate, 0, kG726PackedMsbFirst);
    benchmark::DoNotOptimize(g726_encode(&state, out.data(), signal().data(), kSamples));
  }
  st.SetItemsProcessed(st.iterations() * kSamples);
}

void BM_G726Decode(benchmark::State& st) {
  const int rate = static_cast<int>(st.range(0));
  const std::vector<uint8_t> coded = g726Stream(rate);
  // Sized for the lowest rate, where a byte holds four 2-bit codes. At 40000 bit/s the 80000
  // samples take 50000 bytes, and the buffer is larger than needed.
  std::vector<int16_t> out(coded.size() * 4);
  for (auto _ : st) {
    g726_state_t state;
    g726_init(&state, rate, 0, kG726PackedMsbFirst);
    benchmark::DoNotOptimize(g726_decode(&state, out.data(), coded.data(), static_cast<int>(coded.size())));
  }
  // Counts samples rather than coded bytes, so the figures of different rates can be compared.
  st.SetItemsProcessed(st.iterations() * kSamples);
}

void BM_FfmpegG726Decode(benchmark::State& st) {
  const int rate = static_cast<int>(st.range(0));
  const std::vector<uint8_t> coded = g726Stream(rate);
  const AVCodec* codec = avcodec_find_decoder(AV_CODEC_ID_ADPCM_G726);
  if (codec == nullptr) {
    st.SkipWithError("no adpcm_g726 decoder");
    return;
  }
  AVPacket* packet = av_packet_alloc();
  AVFrame* frame = av_frame_alloc();
  for (auto _ : st) {
    // A new context per pass matches the fresh state in BM_G726Decode; opening and freeing it is
    // part of the measured time.
    AVCodecContext* ctx = avcodec_alloc_context3(codec);
    ctx->sample_rate = 8000;
    ctx->ch_layout.nb_channels = 1;
    // Tells the decoder the code size: 16000, 32000 and 40000 bit/s give 2, 4 and 5 bits.
    ctx->bits_per_coded_sample = rate / 8000;
    avcodec_open2(ctx, codec, nullptr);
    // Packets of 1020 bytes (whole code words at every rate), as ffmpeg's raw reader.
    for (size_t pos = 0; pos < coded.size(); pos += 1020) {
      // The last packet takes the rest. 1020 bytes are 8160 bits, which 2, 4 and 5 all divide, so
      // no code is split between packets.
      av_new_packet(packet, static_cast<int>(std::min<size_t>(1020, coded.size() - pos)));
      std::copy_n(coded.data() + pos, packet->size, packet->data);
      avcodec_send_packet(ctx, packet);
      while (avcodec_receive_frame(ctx, frame) == 0) benchmark::DoNotOptimize(frame->data[0]);
      // av_new_packet allocates a buffer each time, so it has to be released before the next turn.
      av_packet_unref(packet);
    }
    avcodec_free_context(&ctx);
  }
  av_frame_free(&frame);
  av_packet_free(&packet);
  st.SetItemsProcessed(st.iterations() * kSamples);
}

}  // namespace

BENCHMARK(BM_G711AEncode);
BENCHMARK(BM_G711ADecode);
BENCHMARK(BM_G726Encode)->Arg(16000)->Arg(32000)->Arg(40000);
BENCHMARK(BM_G726Decode)->Arg(16000)->Arg(32000)->Arg(40000);
BENCHMARK(BM_FfmpegG726Decode)->Arg(16000)->Arg(32000)->Arg(40000);

BENCHMARK_MAIN();
