#include "sdk/play/decoder/Hisi265Decoder.h"

#include <algorithm>
#include <thread>

#include "sdk/play/decoder/FFmpegDecoder.h"

namespace {
// Threads of the kit's threaded mode.
constexpr int kMaxKitThreads = 4;
}  // namespace

std::atomic<int> CHisi265Decoder::s_app_type{0};

CHisi265Decoder::CHisi265Decoder() : CBaseDecoder(DECODER_TYPE_HISI265) { UnInit(); }

CHisi265Decoder::~CHisi265Decoder() { UnInit(); }

int CHisi265Decoder::LoadDll(const char* /*path*/) { return 0; }

int CHisi265Decoder::UnLoadDll() { return 0; }

void CHisi265Decoder::SetApplicationType(int appType) { s_app_type = appType; }

bool CHisi265Decoder::WantsThreadedMode(int width, int height, int frameRate) {
  return s_app_type != 1 && (width >= 1920 || height >= 1080) && frameRate >= 20;
}

int CHisi265Decoder::Init(const QVFrameHead* frame) {
  if (m_opened) return 0;
  TakeFormat(frame);
  if (m_width == 0 || m_height == 0) return kQvDecodeFailed;
  m_threaded = WantsThreadedMode(m_width, m_height, m_frameRate);
  int threads = 1;
  if (m_threaded) {
    threads = std::clamp(static_cast<int>(std::thread::hardware_concurrency()), 1, kMaxKitThreads);
  }
  if (m_codec.Open(AV_CODEC_ID_HEVC, threads, CFFmpegDecoder::s_ffmpeg_mutex) != 0) {
    return kQvDecodeNoDecoder;
  }
  m_opened = true;
  return 0;
}

int CHisi265Decoder::DecodeFrame(const QVFrameHead* frame, QVDecFrame* picture) {
  return DecodeWith(m_codec, frame, picture);
}

int CHisi265Decoder::DecodeFrameAU(const QVFrameHead* frame, QVDecFrame* picture) {
  // One access unit per frame: the same call. A call that yields no picture
  // reports -3 instead of handing out planes that were never filled.
  return DecodeFrame(frame, picture);
}

int CHisi265Decoder::DrainFrame(QVDecFrame* picture) { return DrainWith(m_codec, picture); }

int CHisi265Decoder::UnInit() {
  m_codec.Close();
  m_opened = false;
  m_hardware = false;
  m_enabled = true;
  m_threaded = false;
  ClearFormat();
  return 0;
}
