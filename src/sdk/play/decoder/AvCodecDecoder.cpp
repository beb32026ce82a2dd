/*
 * Drives one libavcodec decoder for the subclasses: each decode call first runs the subclass's
 * Init, which opens the codec if it is not open yet, then sends the frame and takes at most one
 * picture. Draining skips Init, so it yields nothing until a codec has been opened.
 */
#include "sdk/play/decoder/AvCodecDecoder.h"

#include <climits>

std::mutex CAvCodecDecoder::s_ffmpeg_mutex;
std::atomic<int> CAvCodecDecoder::s_ffmpeg_max_hardware_decode_num{INT_MAX};
std::atomic<int> CAvCodecDecoder::s_ffmpeg_cur_hardware_decode_num{0};

int CAvCodecDecoder::OpenCodec(AVCodecID codecId, int threadCount) {
  if (m_codec.Open(codecId, threadCount, s_ffmpeg_mutex) != 0) {
    m_codec.Close();
    m_opened = false;
    return kQvDecodeNoDecoder;
  }
  m_opened = true;
  return 0;
}

int CAvCodecDecoder::DecodeFrame(const QVFrameHead* frame, QVDecFrame* picture) {
  int r = Init(frame);
  if (r != 0) return r;
  if (m_codec.Send(frame) != 0) return kQvDecodeFailed;
  r = m_codec.Take(picture, &m_pictureHead, m_ownership);
  // Waiting for a delivered picture lets the one-time line report real sizes and strides.
  if (r == kQvDecodeOk) PrintInfoOnce(&m_pictureHead, *picture, s_ffmpeg_cur_hardware_decode_num);
  return r;
}

int CAvCodecDecoder::DecodeFrameAU(const QVFrameHead* frame, QVDecFrame* picture) {
  return DecodeFrame(frame, picture);
}

int CAvCodecDecoder::DrainFrame(QVDecFrame* picture) {
  if (!m_opened) return kQvDecodeNoPicture;
  return m_codec.Drain(picture, &m_pictureHead, m_ownership);
}

int CAvCodecDecoder::UnInit() {
  m_codec.Close();
  m_opened = false;
  m_hardware = false;
  m_enabled = true;
  ClearFormat();
  return 0;
}
