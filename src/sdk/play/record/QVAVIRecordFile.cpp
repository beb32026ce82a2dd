/*
 * Maps the record file interface onto the AVI functions, with m_avi as the open file and the base
 * class's own stream left unopened. A written frame is checked, held back until the first key
 * frame, then stored as one video chunk or as one audio chunk per pack. Each chunk carries a frame
 * header as its trailer. Close must run for the index and final header to be written, and the
 * destructor sees to that.
 */
#include "sdk/play/record/QVAVIRecordFile.h"

#include <cstring>

#include "sdk/base/FrameHeadUtil.h"
#include "sdk/base/QvLog.h"

AviAudioFormat AviAudioFormatFor(const QVFrameHead& head, uint32_t codecBytesPerPack) {
  const uint8_t type = head.EncodeType;
  const QVAudioHead& audio = head.AudioHead;
  AviAudioFormat f{};
  // The rate is samples times code bits: 8000 Hz with 4-bit codes gives 32000 bit/s.
  if (QVG726CodeBits(type) != 0) {
    // WAVE_FORMAT_G726_ADPCM; players take the code word size from the bit count.
    f.formatTag = 100;
    f.bitsPerSample = QVG726CodeBits(type);
    f.bitRate = long(audio.SampleRate) * f.bitsPerSample;
    return f;
  }
  if (type == 0) {  // linear PCM keeps its sample width
    f.formatTag = 1;
    f.bitsPerSample = audio.BitsPerSample;
    // A channel count of 0 is taken as one, so the rate does not become 0.
    f.bitRate = long(audio.SampleRate) * audio.BitsPerSample * (audio.Channels ? audio.Channels : 1);
    return f;
  }
  if (type == 1)
    f.formatTag = 6;
  else if (type == 2)
    f.formatTag = 7;
  else if (type == 3 || type == 35)
    f.formatTag = 17;
  else if (type >= 8 && type <= 10)
    f.formatTag = 0;
  else
    f.formatTag = 6;
  if (type == 1 || type == 2) {
    // A-law and µ-law store a 16-bit sample in 8 bits, hence half the width.
    f.bitsPerSample = audio.BitsPerSample / 2;
    f.bitRate = long(audio.SampleRate) * f.bitsPerSample;
  } else {
    f.bitsPerSample = audio.BitsPerSample / 4;
    // Bytes per pack times 8 bits times 1000, divided by the pack's duration in milliseconds: 160
    // bytes in 40 ms give 32000 bit/s.
    f.bitRate = long(codecBytesPerPack) * 8000 / (audio.PackLen == 248 ? 60 : 40);
  }
  return f;
}

CQVAVIRecordFile::~CQVAVIRecordFile() { Close(); }

void CQVAVIRecordFile::Tidy() {
  m_waitingForIFrame = true;
  m_startTime = 0;
  m_endTime = 0;
}

int CQVAVIRecordFile::Open(const char* path, bool readMode, const char*, bool, const backupspecialinfo_t*) {
  Close();
  m_avi = readMode ? AVI_open_input_file(path, 1) : AVI_open_output_file(path);
  if (!m_avi) {
    QvLogWrite(QV_LOG_ERROR, "avi record file: cannot open %s: %s", path ? path : "(null)", AVI_strerror());
    return kRecordFailed;
  }
  Tidy();
  // The base Open is not called, so the direction has to be stored here.
  m_readMode = readMode;
  return kRecordOk;
}

int CQVAVIRecordFile::Close() {
  int rc = kRecordOk;
  if (m_avi) {
    if (AVI_close(m_avi) != 0) {
      QvLogWrite(QV_LOG_ERROR, "avi record file: closing failed: %s", AVI_strerror());
      rc = kRecordFailed;
    }
    // AVI_close frees the object even when it fails, so the pointer is dropped in both cases.
    m_avi = nullptr;
  }
  if (CBaseRecordFile::Close() != kRecordOk) rc = kRecordFailed;
  return rc;
}

int CQVAVIRecordFile::ReadFrame(uint8_t* buffer, uint32_t* size) {
  if (!buffer || !size || *size == 0 || !m_avi || !m_readMode) return kRecordFailed;
  long needed = 0;
  const int rc = AVI_read_data(m_avi, buffer, long(*size), &needed);
  // A positive needed is what separates a buffer that is too small from other failures; the caller
  // can retry with that size.
  if ((rc == -1 || rc == -2) && needed > 0) {
    *size = static_cast<uint32_t>(needed);
    return kRecordBufferTooSmall;
  }
  if (rc <= 0) return kRecordFailed;
  QVFrameHead head;
  std::memcpy(&head, buffer, sizeof head);
  *size = static_cast<uint32_t>(head.FrameSize + kQVFrameHeadSize);
  return kRecordOk;
}

int CQVAVIRecordFile::WriteFrame(const uint8_t* frame, uint32_t* size) {
  QVFrameHead head;
  if (!m_avi || m_readMode || !TakeWriteHead(frame, size, &head)) return kRecordFailed;
  // A frame dropped while waiting counts as success, so callers need not treat it as an error.
  if (!PassKeyFrameGate(head)) return kRecordOk;
  m_endTime = head.Time;
  if (head.FrameType == kQVFrameA) return WriteAudio(head, frame + kQVFrameHeadSize);
  return WriteVideo(head, frame);
}

int CQVAVIRecordFile::WriteAudio(const QVFrameHead& head, const uint8_t* payload) {
  const uint32_t packLen = head.AudioHead.PackLen;
  if (packLen == 0 || head.FrameSize < packLen) return kRecordOk;
  // Packs without the 4-byte pack head are stored whole; the trailer's
  // FrameSize (the pack length) tells the reader which it was.
  const bool prefixed = QVAudioHasPacketPrefix(payload, head.FrameSize, head.AudioHead.PackLen);
  const uint32_t headBytes = prefixed ? 4 : 0;
  const uint32_t codecBytes = packLen - headBytes;
  // The first audio frame fixes the format for the whole file. It is set before the first
  // AVI_write_audio because that call writes the header.
  if (!m_avi->hasAudio) {
    const AviAudioFormat format = AviAudioFormatFor(head, codecBytes);
    AVI_set_audio(m_avi, head.AudioHead.Channels, head.AudioHead.SampleRate, format.bitsPerSample,
                  static_cast<int>(codecBytes), format.bitRate, format.formatTag);
  }
  uint8_t trailer[kAviAudioTrailerBytes] = {};
  QVFrameHead packHead = head;
  // Each pack becomes a chunk of its own, so its trailer describes one pack and not the whole
  // frame.
  packHead.FrameSize = packLen;
  std::memcpy(trailer, &packHead, sizeof packHead);
  const uint32_t packs = head.FrameSize / packLen;
  // With 4-byte pack heads, PackLen 164 and FrameSize 656 give four chunks of 160 bytes. Each pack
  // head moves into the trailer behind the frame header; without pack heads those bytes stay zero.
  for (uint32_t i = 0; i < packs; ++i) {
    const uint8_t* pack = payload + size_t(i) * packLen;
    std::memcpy(trailer + kQVFrameHeadSize, pack, headBytes);
    if (AVI_write_audio(m_avi, pack + headBytes, codecBytes, trailer, sizeof trailer) != 0) {
      QvLogWrite(QV_LOG_ERROR, "avi record file: audio write failed: %s", AVI_strerror());
      return kRecordFailed;
    }
  }
  return kRecordOk;
}

int CQVAVIRecordFile::WriteVideo(const QVFrameHead& head, const uint8_t* frame) {
  const bool key = head.FrameType == kQVFrameI;
  // Must come before AVI_write_frame, which writes these values into the header ahead of the first
  // frame.
  if (key && AVI_video_frames(m_avi) == 0)
    AVI_set_video(m_avi, head.VideoHead.Width, head.VideoHead.Height, head.VideoHead.FrameRate,
                  QVIsH265Encode(head.EncodeType) ? "H265" : "H264", 12);
  // The frame's own first 40 bytes serve as the trailer, so the header is stored unchanged behind
  // the payload.
  if (AVI_write_frame(m_avi, frame + kQVFrameHeadSize, head.FrameSize, key, frame, kQVFrameHeadSize) != 0) {
    QvLogWrite(QV_LOG_ERROR, "avi record file: video write failed: %s", AVI_strerror());
    return kRecordFailed;
  }
  // CrossDay counts its calls, so it may run for key frames only. The frame is already in this
  // file when kRecordCrossedDay is returned.
  return (key && CrossDay(m_endTime)) ? kRecordCrossedDay : kRecordOk;
}

int CQVAVIRecordFile::SeekByTime(uint64_t timeUs) {
  if (m_avi && m_readMode) AVI_seek_by_time(m_avi, timeUs);
  return kRecordOk;
}

int CQVAVIRecordFile::GetTimeRange(uint64_t* startUs, uint64_t* endUs) {
  if (m_avi && m_readMode) {
    AVI_get_time_range(m_avi, startUs, endUs);
  } else {
    // While writing, the range runs from the key frame that opened the gate to the last frame
    // accepted.
    if (startUs) *startUs = m_startTime;
    if (endUs) *endUs = m_endTime;
  }
  return kRecordOk;
}

int CQVAVIRecordFile::GetKeyFrameCount() { return 0; }

int CQVAVIRecordFile::SeekByKeyFrameIndex(int) { return kRecordFailed; }
