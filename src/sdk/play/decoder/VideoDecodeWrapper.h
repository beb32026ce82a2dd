// The decode wrapper of a play instance (DecodeVideoFrame): checks each frame,
// refuses predicted frames after a gap or an error until a key frame decodes,
// and keeps one decoder keyed by (codec, width, height), re-creating it when
// the key changes.
#pragma once

#include <cstdint>
#include <memory>

#include "sdk/play/decoder/BaseDecoder.h"

class CVideoDecodeWrapper {
 public:
  explicit CVideoDecodeWrapper(QVPictureOwnership ownership = QVPictureOwnership::kBorrowed);
  ~CVideoDecodeWrapper();
  CVideoDecodeWrapper(const CVideoDecodeWrapper&) = delete;
  CVideoDecodeWrapper& operator=(const CVideoDecodeWrapper&) = delete;

  // fullFrame selects DecodeFrame, otherwise DecodeFrameAU. 0 picture, -3 no
  // picture yet, -1 refused or failed, -2 no decoder could be made.
  int DecodeVideoFrame(const QVFrameHead* frame, QVDecFrame* picture, bool fullFrame);

  // Decodes one access unit and, when the decoder holds its picture back,
  // drains it: for a single picture (snapshots, thumbnails). 0, -3, -1, -2.
  int DecodePictureNow(const QVFrameHead* frame, QVDecFrame* picture);

  // True when decoding this frame would replace the current decoder; the
  // caller drains the old one first so that no delayed picture is lost.
  bool WouldReplaceDecoder(const QVFrameHead* frame) const;
  // Takes one delayed picture from the current decoder: 0 or -3.
  int Drain(QVDecFrame* picture);
  // Header of the frame the last picture (decoded or drained) came from.
  const QVFrameHead& PictureHead() const;

  // Destroys the decoder and forgets the key (the next frame makes a new one).
  void ReleaseDecoder();
  const CBaseDecoder* Decoder() const { return m_decoder.get(); }
  // Decoders made so far (each key change makes one).
  uint32_t DecodersMade() const { return m_decodersMade; }

  // Frame check before decoding: the tag, and the Annex B start code unless
  // the encode type is 4 or 5.
  static bool CheckFrame(const QVFrameHead* frame);
  // Codec key: 9 decodes like 2 and 10 like 8.
  static int CodecKey(int encodeType);

 private:
  QVPictureOwnership m_ownership;
  std::unique_ptr<CBaseDecoder> m_decoder;
  bool m_error = true;
  bool m_hasLast = false;
  uint32_t m_lastFrameNo = 0;
  int m_key = -1;
  int m_width = 0;
  int m_height = 0;
  uint32_t m_decodersMade = 0;
  QVFrameHead m_noHead{};
};
