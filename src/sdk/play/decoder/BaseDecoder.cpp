/*
 * Holds what the decoder classes share: the format taken from a frame header, the one-time
 * information line, and defaults for decoders that treat an access unit like a whole frame or hold
 * no pictures back.
 */
#include "sdk/play/decoder/BaseDecoder.h"

#include "sdk/base/QvLog.h"
#include "sdk/play/decoder/AvVideoCodec.h"

CBaseDecoder::CBaseDecoder(QVDecoderType type) : m_decoderType(type) {}

CBaseDecoder::~CBaseDecoder() = default;

int CBaseDecoder::DecodeFrameAU(const QVFrameHead* frame, QVDecFrame* picture) {
  return DecodeFrame(frame, picture);
}

int CBaseDecoder::DrainFrame(QVDecFrame* picture) { return kQvDecodeNoPicture; }

void CBaseDecoder::ReleasePicture(QVDecFrame* picture) {
  // Borrowed pictures have a null pDecFrame and pass through untouched. Clearing the field after
  // the release makes a second call do nothing.
  if (picture == nullptr || picture->pDecFrame == nullptr) return;
  // Lent pictures are library frames of the libavcodec driver.
  CAvVideoCodec::FreeFrame(picture->pDecFrame);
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

void CBaseDecoder::PrintInfoOnce(const QVFrameHead* frame, const QVDecFrame& picture, int hardwareDecoders) {
  // UnInit leaves this flag set, so a decoder that is closed and reopened does not print a second
  // line.
  if (m_infoPrinted) return;
  m_infoPrinted = true;
  QvLogWrite(QV_LOG_INFO, "decoder type %d ch %d hw %d hwnum %d size %dx%d stride %d/%d", m_decoderType,
              frame->ChannelFlags & 0x7F, m_hardware ? 1 : 0, hardwareDecoders, picture.width,
              picture.height, picture.yStride, picture.uvStride);
}
