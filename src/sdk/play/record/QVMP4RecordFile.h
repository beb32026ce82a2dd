// MP4 record files: an ordinary MP4 for other players, read back by this
// class frame by frame with each frame's original header.
#pragma once

#include <memory>

#include "sdk/play/record/BaseRecordFile.h"
#include "sdk/play/record/mp4/Mp4Demuxer.h"
#include "sdk/play/record/mp4/Mp4Muxer.h"

class CQVMP4RecordFile : public CBaseRecordFile {
 public:
  CQVMP4RecordFile();
  ~CQVMP4RecordFile() override;

  // Read: 0, -1, -2 (no such file), -3 (access denied), -5 (another maker's
  // file), -6 (not a finished record file). Write: 0, -1, -2, -3.
  int Open(const char* path, bool readMode, const char* password = nullptr, bool refuseProtected = false,
           const backupspecialinfo_t* info = nullptr) override;
  // A writer's file gets its movie box and private box; -1 when that failed.
  int Close() override;
  int ReadFrame(uint8_t* buffer, uint32_t* size) override;
  // 0, kRecordCrossedDay, or -1 (read mode, malformed frame, or the frame
  // could not be written).
  int WriteFrame(const uint8_t* frame, uint32_t* size) override;
  int SeekByTime(uint64_t timeUs) override;
  int GetTimeRange(uint64_t* startUs, uint64_t* endUs) override;
  int GetKeyFrameCount() override;
  int SeekByKeyFrameIndex(int index) override;

  void Tidy();

  // Finishes a file whose writer died before close (mp4_muxer::recover);
  // 0 also for a file that was finished already, -1 when it cannot be.
  static int Repair(const char* path);

 private:
  std::unique_ptr<qvmp4::mp4_demuxer> m_demuxer;
  std::unique_ptr<qvmp4::mp4_muxer> m_muxer;
};
