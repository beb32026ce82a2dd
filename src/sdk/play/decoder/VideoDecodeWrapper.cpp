/*
 * Puts each frame through a header check, a gap check for P frames and a choice of decoder, in
 * that order, before decoding it. The result steers the next call: success stores the number the
 * following P frame must continue from, failure sets m_error, which blocks P frames until a frame
 * of another type decodes.
 */
#include "sdk/play/decoder/VideoDecodeWrapper.h"

#include <new>

#include "sdk/base/FrameHeadUtil.h"
#include "sdk/play/decoder/FFmpegDecoder.h"
#include "sdk/play/decoder/Hisi265Decoder.h"

CVideoDecodeWrapper::CVideoDecodeWrapper(QVPictureOwnership ownership) : m_ownership(ownership) {}

CVideoDecodeWrapper::~CVideoDecodeWrapper() = default;

bool CVideoDecodeWrapper::CheckFrame(const QVFrameHead* frame) {
  // The caller holds the whole frame (its copy was checked for completeness).
  return QVCheckVideoFrame(frame, QVFrameTotalBytes(*frame)) == 0;
}

int CVideoDecodeWrapper::CodecKey(int encodeType) {
  if (encodeType == kQVVideoH264c) return kQVVideoH264b;
  if (encodeType == kQVVideoH265b) return kQVVideoH265;
  return encodeType;
}

bool CVideoDecodeWrapper::WouldReplaceDecoder(const QVFrameHead* frame) const {
  return m_decoder != nullptr &&
         (CodecKey(frame->EncodeType) != m_key || frame->VideoHead.Width != m_width ||
          frame->VideoHead.Height != m_height);
}

int CVideoDecodeWrapper::DecodeVideoFrame(const QVFrameHead* frame, QVDecFrame* picture,
                                          bool fullFrame) {
  if (!CheckFrame(frame)) return kQvDecodeFailed;
  if (frame->FrameType == kQVFrameP) {
    // Only decoded frames move m_lastFrameNo: after 41, a P frame numbered 43 sets the error, and
    // a P frame 42 arriving later is refused too.
    if (m_hasLast && frame->FrameNo != m_lastFrameNo + 1) m_error = true;
    if (m_error) return kQvDecodeFailed;
  }
  const int key = CodecKey(frame->EncodeType);
  if (m_decoder == nullptr || key != m_key || frame->VideoHead.Width != m_width ||
      frame->VideoHead.Height != m_height) {
    // Destroying the old decoder discards pictures it still holds, so callers that want them must
    // drain before this call.
    m_decoder.reset();
    if (key == kQVVideoH265Kit) {
      m_decoder.reset(new (std::nothrow) CHisi265Decoder());
    } else {
      m_decoder.reset(new (std::nothrow) CFFmpegDecoder());
    }
    if (m_decoder == nullptr) {
      m_error = true;
      m_key = -1;
      m_width = m_height = 0;
      m_hasLast = false;
      m_lastFrameNo = 0;
      return kQvDecodeNoDecoder;
    }
    ++m_decodersMade;
    m_decoder->SetPictureOwnership(m_ownership);
    m_key = key;
    m_width = frame->VideoHead.Width;
    m_height = frame->VideoHead.Height;
  }
  const int r = fullFrame ? m_decoder->DecodeFrame(frame, picture)
                          : m_decoder->DecodeFrameAU(frame, picture);
  // A missing picture counts as success, since a decoder with delay has still accepted the frame.
  if (r == kQvDecodeOk || r == kQvDecodeNoPicture) {
    m_error = false;
    m_hasLast = true;
    m_lastFrameNo = frame->FrameNo;
  } else {
    m_error = true;
  }
  return r;
}

int CVideoDecodeWrapper::DecodePictureNow(const QVFrameHead* frame, QVDecFrame* picture) {
  const int rc = DecodeVideoFrame(frame, picture, false);
  // Draining ends the stream inside the decoder and the next Send resets it, which suits isolated
  // pictures rather than a running sequence.
  return rc == kQvDecodeNoPicture ? Drain(picture) : rc;
}

int CVideoDecodeWrapper::Drain(QVDecFrame* picture) {
  if (m_decoder == nullptr) return kQvDecodeNoPicture;
  return m_decoder->DrainFrame(picture);
}

const QVFrameHead& CVideoDecodeWrapper::PictureHead() const {
  // The reference points into the decoder and dies with it when the key changes.
  return m_decoder != nullptr ? m_decoder->PictureHead() : m_noHead;
}

void CVideoDecodeWrapper::ReleaseDecoder() {
  m_decoder.reset();
  m_key = -1;
  m_width = m_height = 0;
  // With the error set, decoding can resume only on a frame that is not a P frame.
  m_error = true;
  m_hasLast = false;
  m_lastFrameNo = 0;
}
