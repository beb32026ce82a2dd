#include "sdk/play/record/QVMP4RecordFile.h"

#include <cstdio>
#include <cstring>

#include "sdk/base/FrameHeadUtil.h"

CQVMP4RecordFile::CQVMP4RecordFile()
    : m_demuxer(std::make_unique<qvmp4::mp4_demuxer>()), m_muxer(std::make_unique<qvmp4::mp4_muxer>()) {}

CQVMP4RecordFile::~CQVMP4RecordFile() { Close(); }

void CQVMP4RecordFile::Tidy() {
  m_waitingForIFrame = true;
  m_startTime = 0;
  m_endTime = 0;
}

int CQVMP4RecordFile::Open(const char* path, bool readMode, const char*, bool, const backupspecialinfo_t*) {
  Close();
  const int rc = readMode ? m_demuxer->open(path) : m_muxer->open(path);
  if (rc != 0) {
    std::printf("mp4 record file: cannot open %s (%d)\n", path ? path : "(null)", rc);
    return rc;
  }
  Tidy();
  m_readMode = readMode;
  return kRecordOk;
}

int CQVMP4RecordFile::Close() {
  int rc = kRecordOk;
  if (m_muxer->is_open() && m_muxer->close() != 0) {
    std::printf("mp4 record file: finishing the file failed\n");
    rc = kRecordFailed;
  }
  m_demuxer->close();
  if (CBaseRecordFile::Close() != kRecordOk) rc = kRecordFailed;
  return rc;
}

int CQVMP4RecordFile::ReadFrame(uint8_t* buffer, uint32_t* size) {
  if (!buffer || !size || *size == 0 || !m_readMode) return kRecordFailed;
  const uint32_t capacity = *size;
  *size = capacity;
  const int rc = m_demuxer->ReadFrame(buffer, size);
  if (rc == -2) return kRecordBufferTooSmall;
  if (rc != 0) {
    *size = 0;
    return kRecordFailed;
  }
  return kRecordOk;
}

int CQVMP4RecordFile::WriteFrame(const uint8_t* frame, uint32_t* size) {
  QVFrameHead head;
  if (m_readMode || !m_muxer->is_open() || !TakeWriteHead(frame, size, &head)) return kRecordFailed;
  if (!PassKeyFrameGate(head)) return kRecordOk;
  m_endTime = head.Time;
  if (m_muxer->WriteFrame(frame, *size) != 0) return kRecordFailed;
  return CrossDay(m_endTime) ? kRecordCrossedDay : kRecordOk;
}

int CQVMP4RecordFile::SeekByTime(uint64_t timeUs) {
  return m_readMode ? m_demuxer->SeekByTime(timeUs) : kRecordFailed;
}

int CQVMP4RecordFile::GetTimeRange(uint64_t* startUs, uint64_t* endUs) {
  if (m_readMode) return m_demuxer->GetTimeRange(startUs, endUs);
  if (startUs) *startUs = m_startTime;
  if (endUs) *endUs = m_endTime;
  return kRecordOk;
}

int CQVMP4RecordFile::GetKeyFrameCount() { return m_readMode ? m_demuxer->GetKeyFrameCount() : 0; }

int CQVMP4RecordFile::SeekByKeyFrameIndex(int index) {
  return m_readMode ? m_demuxer->SeekByKeyFrameIndex(index) : 0;
}

int CQVMP4RecordFile::Repair(const char* path) {
  {
    qvmp4::mp4_demuxer reader;
    if (reader.open(path) == 0) return 0;
  }
  return qvmp4::mp4_muxer().recover(path);
}
