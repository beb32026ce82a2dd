/*
 * Chooses a libavcodec decoder from a frame's encode type and opens it on first use. The shared
 * DecodeFrame calls Init before each frame, and Init returns at once while the codec is open, so a
 * different encode type has no effect until UnInit. LoadDll must run first, because Init fails
 * until the process-wide flag is set.
 */
#include "sdk/play/decoder/FFmpegDecoder.h"

#include <algorithm>

std::atomic<bool> CFFmpegDecoder::s_ffmpeg_init_success{false};

CFFmpegDecoder::CFFmpegDecoder() : CAvCodecDecoder(DECODER_TYPE_FFMPEG) {}

CFFmpegDecoder::~CFFmpegDecoder() { UnInit(); }

int CFFmpegDecoder::LoadDll(const char* /*path*/) {
  // libavcodec 5.x registers its codecs by itself.
  s_ffmpeg_init_success = true;
  return 0;
}

// The loaded flag stays set, so decoders can still be opened after this call.
int CFFmpegDecoder::UnLoadDll() { return 0; }

void CFFmpegDecoder::SetMaxHardwareDecodeNumber(int n) {
  std::lock_guard<std::mutex> lock(s_ffmpeg_mutex);
  // A negative limit is stored as 0.
  s_ffmpeg_max_hardware_decode_num = std::max(n, 0);
}

int CFFmpegDecoder::MaxHardwareDecodeNumber() { return s_ffmpeg_max_hardware_decode_num; }

int CFFmpegDecoder::CurrentHardwareDecodeNumber() { return s_ffmpeg_cur_hardware_decode_num; }

void CFFmpegDecoder::QVFreeAVFrame(unsigned char* frame) { CAvVideoCodec::FreeFrame(frame); }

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
  return OpenCodec(m_codecId, 1);
}

int CFFmpegDecoder::UnInit() {
  CAvCodecDecoder::UnInit();
  m_codecId = AV_CODEC_ID_NONE;
  return 0;
}
