// The system's own record container: the frames exactly as they travel in
// streams, back to back after a small file header, with a key-frame index
// written at close. A file that was never closed has no index; opening it
// rebuilds the index in memory by scanning the records.
#pragma once

#include <vector>

#include "sdk/play/record/BaseRecordFile.h"
#include "sdk/play/record/PrivateRecordLayout.h"

class CQVPrivateRecordFile : public CBaseRecordFile {
 public:
  CQVPrivateRecordFile();
  ~CQVPrivateRecordFile() override;

  // Read: 0, -1, or kRecordProtectedRefused for a "KOLVFile" file when
  // refuseProtected is set. Write: 0 or -1.
  int Open(const char* path, bool readMode, const char* password = nullptr, bool refuseProtected = false,
           const backupspecialinfo_t* info = nullptr) override;
  // A writer's file is completed (index, head block, "Full"); -1 when that failed.
  int Close() override;
  int ReadFrame(uint8_t* buffer, uint32_t* size) override;
  // 0 (written or dropped), kRecordCrossedDay after a key frame on a new day,
  // or -1 when the frame is malformed or could not be written (nothing of it
  // stays in the file or the index).
  int WriteFrame(const uint8_t* frame, uint32_t* size) override;
  int SeekByTime(uint64_t timeUs) override;
  int GetTimeRange(uint64_t* startUs, uint64_t* endUs) override;
  int GetKeyFrameCount() override;
  int SeekByKeyFrameIndex(int index) override;

  // Back to the state after construction.
  void Tidy();

  // Read mode: the index was rebuilt by scanning (the file was never closed).
  bool IndexWasRebuilt() const { return m_indexRebuilt; }
  bool IsProtectedVariant() const;

 private:
  struct KeyEntry {
    uint64_t time;
    uint64_t recordOffset;
    uint64_t referenceOffset;  // the I record to decode first; == recordOffset for I
  };

  int OpenForWriting(const char* path, const backupspecialinfo_t* info);
  int OpenForReading(const char* path, bool refuseProtected);
  int WriteFileInfo();
  int ReadFileHeadInfo(bool refuseProtected);
  int ReadFileTailInfo();
  int DirectlyReadTailInfo();
  int ReadBackInfo();
  int ReadRefFrameInfo();
  int GenerateTailInfo(size_t minimumEntries);
  size_t GetFrameIndex(uint64_t timeUs) const;
  int SeekToEntry(size_t index);

  PrivateFileHeader m_header{};
  uint32_t m_headBlockLength = sizeof(PrivateHeadBlock);
  std::vector<KeyEntry> m_index;
  uint64_t m_writeOffset = kPrivateFirstRecordOffset;
  uint64_t m_pendingJumpOffset = 0;
  uint64_t m_lastIOffset = 0;
  uint32_t m_lastIFrameNo = 0;
  bool m_markNextFrame = true;
  bool m_beginsWithReference = false;
  bool m_indexRebuilt = false;
};
