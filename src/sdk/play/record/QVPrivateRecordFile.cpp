#include "sdk/play/record/QVPrivateRecordFile.h"

#include <algorithm>
#include <cstring>

#include "sdk/base/FrameHeadUtil.h"
#include "sdk/base/QvLog.h"

namespace {

constexpr char kMagic[8] = {'A', 'L', 'Q', 'V', 'F', 'i', 'l', 'e'};
constexpr char kProtectedMagic[8] = {'K', 'O', 'L', 'V', 'F', 'i', 'l', 'e'};
constexpr char kIndexName[8] = {'L', 'i', 's', 't', 'I', 'd', 'x', '\0'};

}  // namespace

CQVPrivateRecordFile::CQVPrivateRecordFile() { Tidy(); }

CQVPrivateRecordFile::~CQVPrivateRecordFile() { Close(); }

void CQVPrivateRecordFile::Tidy() {
  m_startTime = 0;
  m_endTime = 0;
  m_index.clear();
  m_writeOffset = kPrivateFirstRecordOffset;
  m_pendingJumpOffset = 0;
  m_lastIOffset = 0;
  m_lastIFrameNo = 0;
  m_waitingForIFrame = true;
  m_markNextFrame = true;
  m_beginsWithReference = false;
  m_indexRebuilt = false;
  m_headBlockLength = sizeof(PrivateHeadBlock);
  std::memset(&m_header, 0, sizeof m_header);
}

bool CQVPrivateRecordFile::IsProtectedVariant() const {
  return std::memcmp(m_header.Magic, kProtectedMagic, 8) == 0;
}

int CQVPrivateRecordFile::Open(const char* path, bool readMode, const char*, bool refuseProtected,
                               const backupspecialinfo_t* info) {
  Close();
  return readMode ? OpenForReading(path, refuseProtected) : OpenForWriting(path, info);
}

// ---------------------------------------------------------------- writing

int CQVPrivateRecordFile::OpenForWriting(const char* path, const backupspecialinfo_t* info) {
  Tidy();
  if (CBaseRecordFile::Open(path, false, nullptr, false, info) != 0) return kRecordFailed;
  uint8_t start[kPrivateFirstRecordOffset] = {};
  PrivateFileHeader header{};
  std::memcpy(header.Magic, kMagic, 8);
  header.HeadBlockLength = sizeof(PrivateHeadBlock);
  std::memcpy(header.State, "Data", 4);
  std::memcpy(start, &header, sizeof header);
  if (Write(start, sizeof start) != 0) {
    CBaseRecordFile::Close();
    return kRecordFailed;
  }
  const bool backInfo = m_backInfoPresent;
  const backupspecialinfo_t block = m_backInfo;
  Tidy();
  m_backInfoPresent = backInfo;
  m_backInfo = block;
  m_header = header;
  return kRecordOk;
}

int CQVPrivateRecordFile::WriteFrame(const uint8_t* frame, uint32_t* size) {
  QVFrameHead head;
  if (!IsOpen() || m_readMode || !TakeWriteHead(frame, size, &head)) return kRecordFailed;

  const bool waited = m_waitingForIFrame;
  if (!PassKeyFrameGate(head)) return kRecordOk;
  if (waited) m_backInfo.Channel = QVFrameChannel(head);
  if (head.FrameType == kQVFrameV) {
    // A V frame is only playable after its own I frame, which must be the
    // last one in this file; otherwise wait for the next I frame.
    uint32_t referenced = 0;
    if (!QVReferencedFrameNo(head, &referenced) || referenced != m_lastIFrameNo) {
      m_waitingForIFrame = true;
      return kRecordOk;
    }
  }

  const uint64_t recordOffset = m_writeOffset;
  uint32_t written = *size;
  if (WriteRecord(frame, &written) != kRecordOk) return kRecordFailed;

  int result = kRecordOk;
  if (head.FrameType == kQVFrameI) {
    m_lastIOffset = recordOffset;
    m_lastIFrameNo = head.FrameNo;
  }
  if (head.FrameType == kQVFrameI || head.FrameType == kQVFrameV) {
    m_endTime = head.Time;
    m_index.push_back({head.Time, recordOffset, head.FrameType == kQVFrameI ? recordOffset : m_lastIOffset});
    if (CrossDay(m_endTime)) result = kRecordCrossedDay;
  }
  m_writeOffset += written;
  *size = written;
  return result;
}

int CQVPrivateRecordFile::WriteFileInfo() {
  // The index and BackInfo go in first and "Full" last, so that a file cut
  // short anywhere in here still opens through the record scan.
  std::vector<uint8_t> tail(sizeof(PrivateIndexBlockHeader) + m_index.size() * sizeof(PrivateIndexEntry));
  PrivateIndexBlockHeader indexHeader{};
  std::memcpy(indexHeader.Name, kIndexName, 8);
  indexHeader.ExtraHeaderLength = 0;
  indexHeader.EntrySize = sizeof(PrivateIndexEntry);
  indexHeader.BodyLength = static_cast<uint32_t>(m_index.size() * sizeof(PrivateIndexEntry));
  std::memcpy(tail.data(), &indexHeader, sizeof indexHeader);
  for (size_t i = 0; i < m_index.size(); ++i) {
    const PrivateIndexEntry entry{m_index[i].time, m_index[i].recordOffset};
    std::memcpy(tail.data() + sizeof indexHeader + i * sizeof entry, &entry, sizeof entry);
  }
  if (m_backInfoPresent) {
    m_backInfo.StartTime = m_startTime;
    m_backInfo.EndTime = m_endTime;
    const auto* block = reinterpret_cast<const uint8_t*>(&m_backInfo);
    tail.insert(tail.end(), block, block + sizeof m_backInfo);
  }
  if (Seek(static_cast<int64_t>(m_writeOffset), SEEK_SET) != 0 || Write(tail.data(), tail.size()) != 0) return kRecordFailed;
  m_file.Truncate(static_cast<int64_t>(m_writeOffset + tail.size()));

  const PrivateHeadBlock times{m_startTime, m_endTime};
  const uint64_t indexOffset = m_writeOffset;
  if (m_file.WriteAllAt(offsetof(PrivateFileHeader, IndexOffset), &indexOffset, sizeof indexOffset) != 0 ||
      m_file.WriteAllAt(sizeof(PrivateFileHeader), &times, sizeof times) != 0 ||
      m_file.WriteAllAt(offsetof(PrivateFileHeader, State), "Full", 4) != 0)
    return kRecordFailed;
  return kRecordOk;
}

int CQVPrivateRecordFile::Close() {
  int rc = kRecordOk;
  if (IsOpen() && !m_readMode && m_writeOffset != kPrivateFirstRecordOffset && WriteFileInfo() != kRecordOk) {
    QvLogWrite(QV_LOG_ERROR, "private record file: completing the file failed (%s)", std::strerror(m_file.LastErrno()));
    rc = kRecordFailed;
  }
  if (CBaseRecordFile::Close() != kRecordOk) rc = kRecordFailed;
  return rc;
}

// ---------------------------------------------------------------- reading

int CQVPrivateRecordFile::OpenForReading(const char* path, bool refuseProtected) {
  Tidy();
  if (CBaseRecordFile::Open(path, true) != 0) return kRecordFailed;
  int rc = ReadFileHeadInfo(refuseProtected);
  if (rc == kRecordOk) rc = ReadFileTailInfo();
  if (rc == kRecordOk) {
    Seek(sizeof(PrivateFileHeader) + m_headBlockLength, SEEK_SET);
    return kRecordOk;
  }
  // A bare run of frame records without file header is read as well.
  QVFrameHead first;
  if (Seek(0, SEEK_SET) == 0 && Read(&first, sizeof first) == 0 && QVFrameTagOk(first)) {
    Tidy();
    Seek(0, SEEK_SET);
    if (GenerateTailInfo(2) == kRecordOk) {
      Seek(0, SEEK_SET);
      return kRecordOk;
    }
  }
  CBaseRecordFile::Close();
  Tidy();
  return rc;
}

int CQVPrivateRecordFile::ReadFileHeadInfo(bool refuseProtected) {
  if (Read(&m_header, sizeof m_header) != 0) return kRecordFailed;
  const bool plain = std::memcmp(m_header.Magic, kMagic, 8) == 0;
  const bool protectedVariant = IsProtectedVariant();
  if (!plain && !protectedVariant) return kRecordFailed;
  if (protectedVariant && refuseProtected) return kRecordProtectedRefused;
  if (m_header.HeadBlockLength < sizeof(PrivateHeadBlock)) return kRecordFailed;
  PrivateHeadBlock times;
  if (Read(&times, sizeof times) != 0) return kRecordFailed;
  m_headBlockLength = m_header.HeadBlockLength;
  m_startTime = times.StartTime;
  m_endTime = times.EndTime;
  return kRecordOk;
}

int CQVPrivateRecordFile::ReadFileTailInfo() {
  if (std::memcmp(m_header.State, "Full", 4) == 0) {
    const int rc = DirectlyReadTailInfo();
    return rc == kRecordOk ? ReadRefFrameInfo() : rc;
  }
  // Never closed: rebuild the index from the records. One key frame is
  // enough for a file that carries our header.
  const int64_t firstRecord = int64_t(sizeof(PrivateFileHeader)) + m_headBlockLength;
  if (Seek(firstRecord, SEEK_SET) != 0) return kRecordFailed;
  return GenerateTailInfo(1);
}

int CQVPrivateRecordFile::DirectlyReadTailInfo() {
  const int64_t fileSize = m_file.Size();
  if (m_header.IndexOffset == 0 || fileSize < 0 || m_header.IndexOffset > uint64_t(fileSize)) return kRecordFailed;
  if (Seek(static_cast<int64_t>(m_header.IndexOffset), SEEK_SET) != 0) return kRecordFailed;
  PrivateIndexBlockHeader block;
  for (;;) {
    if (Read(&block, sizeof block) != 0) return kRecordFailed;
    if (block.BodyLength < block.ExtraHeaderLength) return kRecordFailed;
    if (uint64_t(Tell()) + block.BodyLength > uint64_t(fileSize)) return kRecordFailed;
    if (std::memcmp(block.Name, kIndexName, 8) == 0) break;
    if (Seek(block.BodyLength, SEEK_CUR) != 0) return kRecordFailed;
  }
  if (Seek(block.ExtraHeaderLength, SEEK_CUR) != 0) return kRecordFailed;
  const uint32_t length = block.BodyLength - block.ExtraHeaderLength;
  const uint32_t entrySize = block.EntrySize;
  // Entries of 32 bytes belong to a layout this reader does not know.
  if (entrySize < sizeof(PrivateIndexEntry) || entrySize == 32 || length < entrySize) return kRecordFailed;
  const size_t count = length / entrySize;
  std::vector<uint8_t> body(length);
  if (Read(body.data(), body.size()) != 0) return kRecordFailed;
  m_index.resize(count);
  for (size_t i = 0; i < count; ++i) {
    PrivateIndexEntry entry;
    std::memcpy(&entry, body.data() + i * entrySize, sizeof entry);
    m_index[i] = {entry.Time, entry.RecordOffset, entry.RecordOffset};
  }
  if (m_index.size() >= 2 && (m_startTime == 0 || m_endTime == 0)) {
    m_startTime = m_index.front().time;
    m_endTime = m_index.back().time;
  }
  ReadBackInfo();  // optional: its absence is not a failure
  return kRecordOk;
}

int CQVPrivateRecordFile::ReadBackInfo() {
  std::memset(&m_backInfo, 0, sizeof m_backInfo);
  m_backInfoPresent = false;
  uint8_t start[16];
  if (Read(start, sizeof start) != 0 || std::memcmp(start, "BackInfo", 8) != 0) return kRecordFailed;
  uint32_t blockSize;
  std::memcpy(&blockSize, start + 8, 4);
  // A block that does not fit the 512-byte record is ignored.
  if (blockSize < sizeof start || blockSize > sizeof m_backInfo) return kRecordFailed;
  auto* block = reinterpret_cast<uint8_t*>(&m_backInfo);
  std::memcpy(block, start, sizeof start);
  if (Read(block + sizeof start, blockSize - sizeof start) != 0) {
    std::memset(&m_backInfo, 0, sizeof m_backInfo);
    return kRecordFailed;
  }
  m_backInfoPresent = true;
  return kRecordOk;
}

int CQVPrivateRecordFile::ReadRefFrameInfo() {
  QVFrameHead head;
  for (KeyEntry& entry : m_index) {
    if (m_file.ReadExactAt(static_cast<int64_t>(entry.recordOffset), &head, sizeof head) != 0 || !QVFrameTagOk(head))
      return kRecordFailed;
    if (head.FrameType == kQVFrameI) {
      m_lastIOffset = entry.recordOffset;
      m_lastIFrameNo = head.FrameNo;
    } else if (head.FrameType == kQVFrameV) {
      uint32_t referenced = 0;
      if (!QVReferencedFrameNo(head, &referenced) || referenced != m_lastIFrameNo || m_lastIOffset == 0)
        return kRecordFailed;
      entry.referenceOffset = m_lastIOffset;
    } else {
      return kRecordFailed;
    }
  }
  // Does the file begin with a reference I frame followed by a V frame?
  if (!m_index.empty() &&
      m_file.ReadExactAt(static_cast<int64_t>(m_index[0].recordOffset), &head, sizeof head) == 0) {
    QVFrameHead next;
    const uint64_t nextOffset = m_index[0].recordOffset + QVStoredFrameSize(head.FrameSize);
    if (m_file.ReadExactAt(static_cast<int64_t>(nextOffset), &next, sizeof next) == 0 && QVFrameTagOk(next) &&
        next.FrameType == kQVFrameV) {
      m_startTime = next.Time;
      m_markNextFrame = false;
      m_beginsWithReference = true;
    }
  }
  return kRecordOk;
}

int CQVPrivateRecordFile::GenerateTailInfo(size_t minimumEntries) {
  const int64_t fileSize = m_file.Size();
  if (fileSize < 0) return kRecordFailed;
  uint64_t position = static_cast<uint64_t>(Tell());
  size_t videoRecords = 0;
  QVFrameHead head;
  while (position + sizeof head <= uint64_t(fileSize)) {
    if (m_file.ReadExactAt(static_cast<int64_t>(position), &head, sizeof head) != 0 || !QVFrameTagOk(head)) break;
    // A record cut short by the end of the file is where the writer stopped.
    if (head.FrameSize > kRecordMaxFrameSize || position + sizeof head + head.FrameSize > uint64_t(fileSize)) break;
    switch (head.FrameType) {
      case kQVFrameI:
        m_lastIOffset = position;
        m_lastIFrameNo = head.FrameNo;
        m_index.push_back({head.Time, position, position});
        ++videoRecords;
        break;
      case kQVFrameV:
        if (videoRecords == 1 && m_index.size() == 1) {
          m_beginsWithReference = true;
          m_markNextFrame = false;
        }
        if (!m_index.empty()) m_index.push_back({head.Time, position, m_lastIOffset});
        ++videoRecords;
        break;
      case kQVFrameP:
        ++videoRecords;
        break;
      default:
        break;
    }
    position += QVStoredFrameSize(head.FrameSize);
  }
  if (m_index.size() < minimumEntries || m_index.empty()) {
    m_index.clear();
    return kRecordFailed;
  }
  m_startTime = (m_beginsWithReference && m_index.size() >= 2) ? m_index[1].time : m_index[0].time;
  m_endTime = m_index.back().time;
  m_indexRebuilt = true;
  return kRecordOk;
}

int CQVPrivateRecordFile::ReadFrame(uint8_t* buffer, uint32_t* size) {
  if (!IsOpen() || !m_readMode) return kRecordFailed;
  int rc = ReadRecord(buffer, size);
  if (rc != kRecordOk) return rc;
  if (m_pendingJumpOffset != 0) {
    rc = Seek(static_cast<int64_t>(m_pendingJumpOffset), SEEK_SET) == 0 ? kRecordOk : kRecordFailed;
    m_pendingJumpOffset = 0;
  }
  if (!m_markNextFrame) {
    QVFrameHead head;
    std::memcpy(&head, buffer, sizeof head);
    QVMarkDecodeOnly(head);
    std::memcpy(buffer, &head, sizeof head);
    m_markNextFrame = true;
  }
  return rc;
}

size_t CQVPrivateRecordFile::GetFrameIndex(uint64_t timeUs) const {
  // Last entry whose time is not after timeUs; the first one when all are later.
  auto it = std::upper_bound(m_index.begin(), m_index.end(), timeUs,
                             [](uint64_t t, const KeyEntry& e) { return t < e.time; });
  return it == m_index.begin() ? 0 : static_cast<size_t>(it - m_index.begin()) - 1;
}

int CQVPrivateRecordFile::SeekToEntry(size_t index) {
  const KeyEntry& entry = m_index[index];
  const int rc = Seek(static_cast<int64_t>(entry.referenceOffset), SEEK_SET);
  if (entry.recordOffset != entry.referenceOffset) {
    // The reference I frame comes first, marked decode-only, then the V frame.
    m_pendingJumpOffset = entry.recordOffset;
    m_markNextFrame = false;
  } else {
    m_pendingJumpOffset = 0;
  }
  return rc == 0 ? kRecordOk : kRecordFailed;
}

int CQVPrivateRecordFile::SeekByTime(uint64_t timeUs) {
  if (!IsOpen() || !m_readMode || m_index.empty()) return kRecordFailed;
  return SeekToEntry(GetFrameIndex(timeUs));
}

int CQVPrivateRecordFile::GetTimeRange(uint64_t* startUs, uint64_t* endUs) {
  if (startUs) *startUs = m_startTime;
  if (endUs) *endUs = m_endTime;
  return kRecordOk;
}

int CQVPrivateRecordFile::GetKeyFrameCount() { return static_cast<int>(m_index.size()); }

int CQVPrivateRecordFile::SeekByKeyFrameIndex(int index) {
  if (!IsOpen() || !m_readMode || index < 0 || static_cast<size_t>(index) >= m_index.size()) return kRecordFailed;
  return SeekToEntry(static_cast<size_t>(index));
}
