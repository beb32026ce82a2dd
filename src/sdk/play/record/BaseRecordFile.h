// The one interface through which recordings are read and written, whatever
// their container (private ".rf" format, AVI, MP4). The base also writes and
// reads bare frame records (header, payload, zero padding to 8 bytes) and
// owns the BackInfo block and the midnight test.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "sdk/base/QVFrameHead.h"
#include "sdk/play/record/RecordFileStream.h"

#pragma pack(push, 1)
// Optional 512-byte block a creator attaches to a private record file.
struct backupspecialinfo_t {
  char Magic[8];               // "BackInfo"
  uint32_t BlockSize;          // 512
  uint32_t Channel;            // channel of the first I frame written
  uint8_t CreatorData[96];     // returned by the file information call
  uint64_t StartTime;          // µs, set at close
  uint64_t EndTime;            // µs, set at close
  uint8_t CreatorReserved[384];
};
#pragma pack(pop)
static_assert(sizeof(backupspecialinfo_t) == 512, "BackInfo block is 512 bytes");
static_assert(offsetof(backupspecialinfo_t, BlockSize) == 8);
static_assert(offsetof(backupspecialinfo_t, Channel) == 12);
static_assert(offsetof(backupspecialinfo_t, CreatorData) == 16);
static_assert(offsetof(backupspecialinfo_t, StartTime) == 112);
static_assert(offsetof(backupspecialinfo_t, EndTime) == 120);
static_assert(offsetof(backupspecialinfo_t, CreatorReserved) == 128);

// Results of the record file operations.
enum RecordFileResult : int {
  kRecordOk = 0,
  kRecordCrossedDay = 2,        // WriteFrame: the key frame is on a new day
  kRecordFailed = -1,
  kRecordBufferTooSmall = -2,   // ReadFrame: *size holds the bytes needed; nothing consumed
  kRecordProtectedRefused = -4, // Open: protected private file and refusal asked
};

// Frame buffer size callers use by default (2 MiB payload plus the header).
constexpr uint32_t kRecordDefaultFrameCapacity = 2097192;
// Larger frame headers are taken as corruption, never as an allocation size.
constexpr uint32_t kRecordMaxFrameSize = 64u << 20;

class CBaseRecordFile {
 public:
  CBaseRecordFile() = default;
  virtual ~CBaseRecordFile();
  CBaseRecordFile(const CBaseRecordFile&) = delete;
  CBaseRecordFile& operator=(const CBaseRecordFile&) = delete;

  // readMode false creates or truncates the file. password and
  // refuseProtected are used by the formats that know them; info (may be
  // null) is copied into the BackInfo block of a writer.
  virtual int Open(const char* path, bool readMode, const char* password = nullptr,
                   bool refuseProtected = false, const backupspecialinfo_t* info = nullptr);
  // 0, or -1 when finishing or closing the file failed (data may be lost).
  virtual int Close();
  // Reads the next frame: header and payload (plus padding for the private
  // format) into buffer; *size is the capacity on entry and the byte count on
  // return. kRecordBufferTooSmall leaves the position and sets *size to the
  // bytes needed.
  virtual int ReadFrame(uint8_t* buffer, uint32_t* size);
  // Writes one frame (header and payload, *size = 40 + FrameSize bytes).
  virtual int WriteFrame(const uint8_t* frame, uint32_t* size);
  virtual int SeekByTime(uint64_t timeUs);
  virtual int GetTimeRange(uint64_t* startUs, uint64_t* endUs);
  virtual int GetKeyFrameCount();
  virtual int SeekByKeyFrameIndex(int index);

  // ReadFrame into a buffer that grows as frames need it and never shrinks
  // (an empty one starts at the default capacity); *size is the frame's byte
  // count. 0 or the failure.
  int ReadNextFrame(std::vector<uint8_t>& buffer, uint32_t* size);

  bool IsOpen() const { return m_file.IsOpen(); }
  bool IsReadMode() const { return m_readMode; }
  // The BackInfo block read from or written to the file, or null.
  const backupspecialinfo_t* BackInfo() const { return m_backInfoPresent ? &m_backInfo : nullptr; }

 protected:
  // 0 when all n bytes were read (a short read is a failure), else -1.
  int Read(void* buffer, size_t n);
  int Write(const void* buffer, size_t n);
  int Seek(int64_t offset, int whence);
  int64_t Tell() const;
  // Called once per key frame written; true when the day changed since the
  // last test (tested on every fifth call, against the day of the file's
  // first key frame at the first test).
  bool CrossDay(uint64_t timeUs);

  // The header of a frame given to WriteFrame, when the frame is whole: a
  // buffer, its size, the "QVFm" tag and *size == 40 + FrameSize.
  static bool TakeWriteHead(const uint8_t* frame, const uint32_t* size, QVFrameHead* head);
  // A file starts with a key frame: false for a frame to drop while waiting
  // for one; the key frame that ends the wait gives the start time.
  bool PassKeyFrameGate(const QVFrameHead& head);

  // Reads one record (header, payload, padding) at the position; see ReadFrame.
  int ReadRecord(uint8_t* buffer, uint32_t* size);
  // Writes one record with its padding; *size grows by the padding.
  int WriteRecord(const uint8_t* frame, uint32_t* size);
  void ResetCrossDay();

  RecordFileStream m_file;
  bool m_readMode = false;
  bool m_waitingForIFrame = true;
  uint64_t m_startTime = 0;
  uint64_t m_endTime = 0;
  int m_crossDayCalls = 0;
  int m_lastHour = 0;
  int m_dayOfYear = 0;
  bool m_dayKnown = false;
  bool m_backInfoPresent = false;
  backupspecialinfo_t m_backInfo{};
};
