#include "sdk/play/decoder/BaseDecoder.h"

#include <cstdio>

#include "sdk/play/decoder/AvVideoCodec.h"
#include "sdk/play/decoder/FFmpegDecoder.h"

CBaseDecoder::CBaseDecoder(_DECODER_TYPE_ type) : m_decoderType(type) {}

CBaseDecoder::~CBaseDecoder() = default;

int CBaseDecoder::DecodeFrameAU(const QVFrameHead* frame, QVDecFrame* picture) {
  return DecodeFrame(frame, picture);
}

int CBaseDecoder::DrainFrame(QVDecFrame* picture) { return kQvDecodeNoPicture; }

void CBaseDecoder::ReleasePicture(QVDecFrame* picture) {
  if (picture == nullptr || picture->pDecFrame == nullptr) return;
  CFFmpegDecoder::QVFreeAVFrame(static_cast<unsigned char*>(picture->pDecFrame));
  picture->pDecFrame = nullptr;
  picture->pY = picture->pU = picture->pV = nullptr;
}

void CBaseDecoder::TakeFormat(const QVFrameHead* frame) {
  m_width = frame->VideoHead.Width;
  m_height = frame->VideoHead.Height;
  m_frameRate = frame->VideoHead.FrameRate;
}

void CBaseDecoder::ClearFormat() {
  m_width = 0;
  m_height = 0;
  m_frameRate = 0;
}

void CBaseDecoder::PrintInfoOnce(const QVFrameHead* frame, const QVDecFrame& picture) {
  if (m_infoPrinted) return;
  m_infoPrinted = true;
  std::printf("decoder type %d ch %d hw %d hwnum %d size %dx%d stride %d/%d\n", m_decoderType,
              frame->ChannelFlags & 0x7F, m_hardware ? 1 : 0,
              CFFmpegDecoder::CurrentHardwareDecodeNumber(), picture.width, picture.height,
              picture.yStride, picture.uvStride);
  std::fflush(stdout);
}

int CBaseDecoder::DecodeWith(CAvVideoCodec& codec, const QVFrameHead* frame, QVDecFrame* picture) {
  int r = Init(frame);
  if (r != 0) return r;
  if (codec.Send(frame) != 0) return kQvDecodeFailed;
  r = codec.Take(picture, &m_pictureHead, m_ownership);
  if (r == kQvDecodeOk) PrintInfoOnce(&m_pictureHead, *picture);
  return r;
}

int CBaseDecoder::DrainWith(CAvVideoCodec& codec, QVDecFrame* picture) {
  if (!m_opened) return kQvDecodeNoPicture;
  return codec.Drain(picture, &m_pictureHead, m_ownership);
}
