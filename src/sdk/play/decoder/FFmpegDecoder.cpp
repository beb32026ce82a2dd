#include "sdk/play/decoder/FFmpegDecoder.h"

#include <algorithm>
#include <climits>

extern "C" {
#include <libavutil/frame.h>
}

std::mutex CFFmpegDecoder::s_ffmpeg_mutex;
std::atomic<bool> CFFmpegDecoder::s_ffmpeg_init_success{false};
std::atomic<int> CFFmpegDecoder::s_ffmpeg_max_hardware_decode_num{INT_MAX};
std::atomic<int> CFFmpegDecoder::s_ffmpeg_cur_hardware_decode_num{0};

CFFmpegDecoder::CFFmpegDecoder() : CBaseDecoder(DECODER_TYPE_FFMPEG) {}

CFFmpegDecoder::~CFFmpegDecoder() { UnInit(); }

int CFFmpegDecoder::LoadDll(const char* /*path*/) {
  // libavcodec 5.x registers its codecs by itself.
  s_ffmpeg_init_success = true;
  return 0;
}

int CFFmpegDecoder::UnLoadDll() { return 0; }

void CFFmpegDecoder::SetMaxHardwareDecodeNumber(int n) {
  std::lock_guard<std::mutex> lock(s_ffmpeg_mutex);
  s_ffmpeg_max_hardware_decode_num = std::max(n, 0);
}

int CFFmpegDecoder::MaxHardwareDecodeNumber() { return s_ffmpeg_max_hardware_decode_num; }

int CFFmpegDecoder::CurrentHardwareDecodeNumber() { return s_ffmpeg_cur_hardware_decode_num; }

void CFFmpegDecoder::QVFreeAVFrame(unsigned char* frame) {
  if (frame == nullptr) return;
  AVFrame* f = reinterpret_cast<AVFrame*>(frame);
  av_frame_free(&f);
}

AVCodecID CFFmpegDecoder::CodecForEncodeType(int encodeType) {
  switch (encodeType) {
    case kQVVideoH264:
    case kQVVideoH264b:
    case kQVVideoH264c:
      return AV_CODEC_ID_H264;
    case kQVVideoH265Kit:
    case kQVVideoH265:
    case kQVVideoH265b:
      return AV_CODEC_ID_HEVC;
    default:
      return AV_CODEC_ID_NONE;
  }
}

int CFFmpegDecoder::Init(const QVFrameHead* frame) {
  if (m_opened) return 0;
  if (!s_ffmpeg_init_success) return kQvDecodeFailed;
  TakeFormat(frame);
  m_codecId = CodecForEncodeType(frame->EncodeType);
  if (m_codecId == AV_CODEC_ID_NONE) return kQvDecodeFailed;
  if (!m_enabled) return kQvDecodeFailed;
  // Parameter sets arrive in band; no extradata. One thread, as the stream
  // pipeline runs one decoder per instance.
  if (m_codec.Open(m_codecId, 1, s_ffmpeg_mutex) != 0) {
    ResetDecoder();
    return kQvDecodeNoDecoder;
  }
  m_opened = true;
  return 0;
}

int CFFmpegDecoder::DecodeFrame(const QVFrameHead* frame, QVDecFrame* picture) {
  return DecodeWith(m_codec, frame, picture);
}

int CFFmpegDecoder::DecodeFrameAU(const QVFrameHead* frame, QVDecFrame* picture) {
  // libavcodec always takes the whole frame.
  return DecodeFrame(frame, picture);
}

int CFFmpegDecoder::DrainFrame(QVDecFrame* picture) { return DrainWith(m_codec, picture); }

void CFFmpegDecoder::ResetDecoder() {
  m_codec.Close();
  m_opened = false;
}

int CFFmpegDecoder::UnInit() {
  ResetDecoder();
  m_codecId = AV_CODEC_ID_NONE;
  m_hardware = false;
  m_enabled = true;
  ClearFormat();
  return 0;
}
