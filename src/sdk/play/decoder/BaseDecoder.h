// Abstract video decoder: one compressed frame (40-byte header + payload) in,
// at most one 8-bit planar 4:2:0 picture out.
#pragma once

#include <cstdint>

#include "sdk/base/QVFrameHead.h"
#include "sdk/play/decoder/DecodeResult.h"

enum QVDecoderType {
  DECODER_TYPE_FFMPEG = 1,
  DECODER_TYPE_HISI265 = 3,
};

class CBaseDecoder {
 public:
  explicit CBaseDecoder(QVDecoderType type);
  virtual ~CBaseDecoder();
  CBaseDecoder(const CBaseDecoder&) = delete;
  CBaseDecoder& operator=(const CBaseDecoder&) = delete;

  // frame: header followed by FrameSize payload bytes (plus padding the
  // caller provides). 0 picture, -3 none yet, -1 failure, -2 no decoder.
  virtual int DecodeFrame(const QVFrameHead* frame, QVDecFrame* picture) = 0;
  // Decodes the payload as one access unit; the base takes the whole frame.
  virtual int DecodeFrameAU(const QVFrameHead* frame, QVDecFrame* picture);
  virtual int Init(const QVFrameHead* frame) = 0;
  virtual int UnInit() = 0;
  // Takes out one picture still held back by the decoder's delay once no
  // more input follows: 0 picture, -3 nothing left. After -3 the decoder
  // accepts a new stream.
  virtual int DrainFrame(QVDecFrame* picture);

  // Header of the frame the last delivered picture was decoded from. With
  // decoder delay this is not the frame of the call that delivered it.
  const QVFrameHead& PictureHead() const { return m_pictureHead; }

  void SetPictureOwnership(QVPictureOwnership ownership) { m_ownership = ownership; }
  QVPictureOwnership PictureOwnership() const { return m_ownership; }

  // Gives back a picture delivered as kLent; does nothing for other pictures.
  static void ReleasePicture(QVDecFrame* picture);

  QVDecoderType DecoderType() const { return m_decoderType; }
  bool IsOpened() const { return m_opened; }
  int Width() const { return m_width; }
  int Height() const { return m_height; }
  int FrameRate() const { return m_frameRate; }

 protected:
  // Stores width, height and frame rate from the header.
  void TakeFormat(const QVFrameHead* frame);
  void ClearFormat();
  // One information line with the first picture.
  void PrintInfoOnce(const QVFrameHead* frame, const QVDecFrame& picture, int hardwareDecoders);

  QVDecoderType m_decoderType;
  bool m_opened = false;
  bool m_hardware = false;
  bool m_enabled = true;
  bool m_infoPrinted = false;
  int m_width = 0;
  int m_height = 0;
  int m_frameRate = 0;
  QVFrameHead m_pictureHead{};
  QVPictureOwnership m_ownership = QVPictureOwnership::kBorrowed;
};
