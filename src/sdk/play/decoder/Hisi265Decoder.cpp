/*
 * Opens libavcodec's HEVC decoder with one thread or several, depending on picture size, frame
 * rate and application type. The choice is made when Init opens the codec and holds until UnInit.
 */
#include "sdk/play/decoder/Hisi265Decoder.h"

#include <algorithm>
#include <thread>

namespace {
// Threads of the kit's threaded mode.
constexpr int kMaxKitThreads = 4;
}  // namespace

std::atomic<int> CHisi265Decoder::s_app_type{0};

CHisi265Decoder::CHisi265Decoder() : CAvCodecDecoder(DECODER_TYPE_HISI265) { UnInit(); }

CHisi265Decoder::~CHisi265Decoder() { UnInit(); }

int CHisi265Decoder::LoadDll(const char* /*path*/) { return 0; }

int CHisi265Decoder::UnLoadDll() { return 0; }

void CHisi265Decoder::SetApplicationType(int appType) { s_app_type = appType; }

bool CHisi265Decoder::WantsThreadedMode(int width, int height, int frameRate) {
  // Either dimension is enough: 1920x800 at 25 frames per second qualifies, 1920x1080 at 15 does
  // not.
  return s_app_type != 1 && (width >= 1920 || height >= 1080) && frameRate >= 20;
}

int CHisi265Decoder::Init(const QVFrameHead* frame) {
  if (m_opened) return 0;
  TakeFormat(frame);
  if (m_width == 0 || m_height == 0) return kQvDecodeFailed;
  m_threaded = WantsThreadedMode(m_width, m_height, m_frameRate);
  int threads = 1;
  if (m_threaded) {
    // hardware_concurrency may return 0 when the count is unknown; the clamp makes that 1, and
    // turns 16 into 4.
    threads = std::clamp(static_cast<int>(std::thread::hardware_concurrency()), 1, kMaxKitThreads);
  }
  return OpenCodec(AV_CODEC_ID_HEVC, threads);
}

int CHisi265Decoder::UnInit() {
  CAvCodecDecoder::UnInit();
  m_threaded = false;
  return 0;
}
