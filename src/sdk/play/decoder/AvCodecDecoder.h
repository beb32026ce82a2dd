// What the general decoder and the H.265 kit class share: one libavcodec
// decoder (CAvVideoCodec) opened by Init, the decode and drain calls through
// it, the process-wide lock around avcodec_open2 and the hardware decoder
// counters. The subclasses decide in Init which codec to open and how.
#pragma once

#include <atomic>
#include <mutex>

#include "sdk/play/decoder/AvVideoCodec.h"
#include "sdk/play/decoder/BaseDecoder.h"

class CAvCodecDecoder : public CBaseDecoder {
 public:
  // Init (virtual), then the frame through the codec; the first picture
  // writes the information line.
  int DecodeFrame(const QVFrameHead* frame, QVDecFrame* picture) override;
  // libavcodec always takes the whole frame: the same call. A call that
  // yields no picture reports -3 instead of handing out unfilled planes.
  int DecodeFrameAU(const QVFrameHead* frame, QVDecFrame* picture) override;
  int DrainFrame(QVDecFrame* picture) override;
  // Closes the codec and forgets the format; subclasses reset their own state.
  int UnInit() override;

  // Library set-up and release of a decoder class at player start and end;
  // nothing to do unless the class says otherwise.
  static int LoadDll(const char* /*path*/) { return 0; }
  static int UnLoadDll() { return 0; }

  // Serialises avcodec_open2 (and the hardware counters) across all
  // decoders of the process.
  static std::mutex s_ffmpeg_mutex;

 protected:
  explicit CAvCodecDecoder(QVDecoderType type) : CBaseDecoder(type) {}
  // Opens the codec; sets opened. 0, or -2 when it cannot be opened.
  int OpenCodec(AVCodecID codecId, int threadCount);

  static std::atomic<int> s_ffmpeg_max_hardware_decode_num;
  static std::atomic<int> s_ffmpeg_cur_hardware_decode_num;

 private:
  CAvVideoCodec m_codec;
};
