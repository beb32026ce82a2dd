/*
 * Reads and writes frame records through one stream, m_file, and supplies the checks that
 * container classes share. Open first closes whatever was open, then fixes the direction that
 * WriteRecord later tests. ReadRecord goes back to the start of a record it rejects or that does
 * not fit, which is what lets ReadNextFrame enlarge its buffer and try again. Seeking, time range
 * and key frame calls simply fail here and are left to derived classes.
 */
#include "sdk/play/record/BaseRecordFile.h"

#include <cstdio>
#include <cstring>
#include <ctime>

#include "sdk/base/FrameHeadUtil.h"

// Virtual calls no longer reach a derived class at this point, so a class with work to do at close
// must call its own Close in its own destructor.
CBaseRecordFile::~CBaseRecordFile() { m_file.Close(); }

// The size is tested before the copy, so a short buffer is never read as a header. The copy also
// spares frame any alignment needs.
bool CBaseRecordFile::TakeWriteHead(const uint8_t* frame, const uint32_t* size, QVFrameHead* head) {
  if (!frame || !size || *size < kQVFrameHeadSize) return false;
  std::memcpy(head, frame, sizeof *head);
  return QVFrameTagOk(*head) && QVFrameTotalBytes(*head) == *size;
}

// While waiting, audio is dropped along with the other frames. Once open, the gate stays open
// until m_waitingForIFrame is set again, which Close here does not do.
bool CBaseRecordFile::PassKeyFrameGate(const QVFrameHead& head) {
  if (!m_waitingForIFrame) return true;
  if (head.FrameType != kQVFrameI) return false;
  m_waitingForIFrame = false;
  m_startTime = head.Time;
  return true;
}

int CBaseRecordFile::Open(const char* path, bool readMode, const char*, bool, const backupspecialinfo_t* info) {
  // The previous file is closed even if the new one then fails to open.
  Close();
  const int rc = m_file.Open(path, readMode ? RecordOpenMode::kRead : RecordOpenMode::kWriteTruncate);
  if (rc != 0) {
    std::printf("record file: cannot open %s (%s)\n", path ? path : "(null)", std::strerror(-rc));
    return kRecordFailed;
  }
  m_readMode = readMode;
  if (!readMode) {
    if (info)
      std::memcpy(&m_backInfo, info, sizeof m_backInfo);
    else
      std::memset(&m_backInfo, 0, sizeof m_backInfo);
    // Set after the copy, so the block is marked correctly whatever the creator put into these two
    // fields. Without info the block is still filled, but BackInfo() returns null.
    std::memcpy(m_backInfo.Magic, "BackInfo", 8);
    m_backInfo.BlockSize = sizeof m_backInfo;
    m_backInfoPresent = info != nullptr;
  }
  return kRecordOk;
}

int CBaseRecordFile::Close() {
  const int rc = m_file.Close();
  ResetCrossDay();
  m_backInfoPresent = false;
  return rc == 0 ? kRecordOk : kRecordFailed;
}

int CBaseRecordFile::ReadFrame(uint8_t* buffer, uint32_t* size) { return ReadRecord(buffer, size); }

int CBaseRecordFile::WriteFrame(const uint8_t* frame, uint32_t* size) { return WriteRecord(frame, size); }

int CBaseRecordFile::SeekByTime(uint64_t) { return kRecordFailed; }
int CBaseRecordFile::GetTimeRange(uint64_t*, uint64_t*) { return kRecordFailed; }
int CBaseRecordFile::GetKeyFrameCount() { return kRecordFailed; }
int CBaseRecordFile::SeekByKeyFrameIndex(int) { return kRecordFailed; }

int CBaseRecordFile::ReadNextFrame(std::vector<uint8_t>& buffer, uint32_t* size) {
  if (!size) return kRecordFailed;
  if (buffer.empty()) buffer.resize(kRecordDefaultFrameCapacity);
  // Two rounds suffice: the first may report the bytes needed without consuming anything, the
  // second reads with a buffer of that size. ReadFrame is virtual, so this also serves the derived
  // formats.
  for (int attempt = 0; attempt < 2; ++attempt) {
    *size = static_cast<uint32_t>(buffer.size());
    const int rc = ReadFrame(buffer.data(), size);
    if (rc == kRecordBufferTooSmall && *size > buffer.size()) {
      buffer.resize(*size);
      continue;
    }
    return rc;
  }
  return kRecordFailed;
}

int CBaseRecordFile::Read(void* buffer, size_t n) { return m_file.ReadExact(buffer, n); }
int CBaseRecordFile::Write(const void* buffer, size_t n) { return m_file.WriteAll(buffer, n); }
int CBaseRecordFile::Seek(int64_t offset, int whence) { return m_file.Seek(offset, whence); }
int64_t CBaseRecordFile::Tell() const { return m_file.Tell(); }

int CBaseRecordFile::ReadRecord(uint8_t* buffer, uint32_t* size) {
  if (!buffer || !size || *size == 0 || !m_file.IsOpen()) return kRecordFailed;
  const int64_t start = m_file.Tell();
  QVFrameHead head;
  if (m_file.ReadExact(&head, sizeof head) != 0) return kRecordFailed;
  // Tag and size limit are checked before FrameSize is used for anything, so a damaged length
  // cannot steer the read.
  if (std::memcmp(head.FrameTag, "QVFm", 4) != 0 || head.FrameSize > kRecordMaxFrameSize) {
    m_file.Seek(start, SEEK_SET);
    return kRecordFailed;
  }
  const uint64_t stored = QVStoredFrameSize(head.FrameSize);
  // A record cut short by the end of the file (a writer stopped mid-record)
  // is not a frame.
  const int64_t fileSize = m_file.Size();
  if (fileSize < 0 || uint64_t(start) + kQVFrameHeadSize + head.FrameSize > uint64_t(fileSize)) {
    m_file.Seek(start, SEEK_SET);
    return kRecordFailed;
  }
  if (stored > *size) {
    m_file.Seek(start, SEEK_SET);
    *size = static_cast<uint32_t>(stored);
    return kRecordBufferTooSmall;
  }
  std::memcpy(buffer, &head, sizeof head);
  // The padding may be missing at the very end of a file; the frame is whole.
  const size_t rest = static_cast<size_t>(stored - kQVFrameHeadSize);
  const ssize_t got = m_file.ReadSome(buffer + kQVFrameHeadSize, rest);
  if (got < 0 || static_cast<size_t>(got) < head.FrameSize) {
    m_file.Seek(start, SEEK_SET);
    return kRecordFailed;
  }
  // With FrameSize 101 the record takes 144 bytes, of which 104 follow the header. If the file
  // ends after the payload, got is 101 and the last three bytes are zeroed here.
  if (static_cast<size_t>(got) < rest) std::memset(buffer + kQVFrameHeadSize + got, 0, rest - static_cast<size_t>(got));
  *size = static_cast<uint32_t>(stored);
  return kRecordOk;
}

// On entry *size is header plus payload; on success it also includes the padding, so the caller
// must set it anew for each frame.
int CBaseRecordFile::WriteRecord(const uint8_t* frame, uint32_t* size) {
  if (!frame || !size || *size < kQVFrameHeadSize || !m_file.IsOpen() || m_readMode) return kRecordFailed;
  QVFrameHead head;
  std::memcpy(&head, frame, sizeof head);
  // The record layout is read back through FrameSize: it must describe the bytes given.
  if (uint64_t(head.FrameSize) + kQVFrameHeadSize != *size) return kRecordFailed;
  static const uint8_t kZeros[8] = {};
  const uint32_t padding = static_cast<uint32_t>(QVStoredFrameSize(head.FrameSize) - *size);
  // Frame and padding go out in one gathered write, without copying the frame.
  iovec pieces[2] = {{const_cast<uint8_t*>(frame), *size}, {const_cast<uint8_t*>(kZeros), padding}};
  if (m_file.WriteAll(pieces, 2) != 0) {
    std::printf("record file: write failed (%s)\n", std::strerror(m_file.LastErrno()));
    return kRecordFailed;
  }
  *size += padding;
  return kRecordOk;
}

// Days are UTC days, since gmtime_r is used. The first call only sets the reference but counts
// towards the five, so the first test comes on the fifth key frame.
bool CBaseRecordFile::CrossDay(uint64_t timeUs) {
  const time_t seconds = static_cast<time_t>(timeUs / 1000000u);
  struct tm cal {};
  // The first key frame of the file gives the day the later ones are
  // compared with, so a midnight before the first evaluation is not missed.
  if (!m_dayKnown) {
    if (!gmtime_r(&seconds, &cal)) return false;
    m_lastHour = cal.tm_hour;
    m_dayOfYear = cal.tm_yday;
    m_dayKnown = true;
  }
  if (++m_crossDayCalls < 5) return false;
  m_crossDayCalls = 0;
  if (!gmtime_r(&seconds, &cal)) return false;
  // The day of the year also changes at New Year, from 364 or 365 to 0. Storing the new day below
  // makes each change report once.
  const bool crossed = (cal.tm_hour == 0 && m_lastHour == 23) || cal.tm_yday != m_dayOfYear;
  m_lastHour = cal.tm_hour;
  m_dayOfYear = cal.tm_yday;
  return crossed;
}

void CBaseRecordFile::ResetCrossDay() {
  m_crossDayCalls = 0;
  m_lastHour = 0;
  m_dayOfYear = 0;
  // Makes the next key frame set a new reference day, so a reopened object is not compared with
  // the previous file.
  m_dayKnown = false;
}
