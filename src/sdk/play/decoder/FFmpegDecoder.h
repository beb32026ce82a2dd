// General decoder: H.264 (encode types 1, 2, 9) and H.265 (7, 8, 10) with
// libavcodec, in software, one picture per frame.
#pragma once

#include <atomic>

#include "sdk/play/decoder/AvCodecDecoder.h"

class CFFmpegDecoder : public CAvCodecDecoder {
 public:
  CFFmpegDecoder();
  ~CFFmpegDecoder() override;

  int Init(const QVFrameHead* frame) override;
  int UnInit() override;

  // Library set-up at player start; decoding before it fails every Init.
  static int LoadDll(const char* path);
  static int UnLoadDll();
  static bool IsLoaded() { return s_ffmpeg_init_success.load(); }
  // Stored only: every decoder here decodes in software.
  static void SetMaxHardwareDecodeNumber(int n);
  static int MaxHardwareDecodeNumber();
  static int CurrentHardwareDecodeNumber();
  // Frees a library frame handed out as a lent picture; null is ignored.
  static void QVFreeAVFrame(unsigned char* frame);

  // libavcodec codec for an encode type, AV_CODEC_ID_NONE when none.
  static AVCodecID CodecForEncodeType(int encodeType);

 private:
  static std::atomic<bool> s_ffmpeg_init_success;

  AVCodecID m_codecId = AV_CODEC_ID_NONE;
};
