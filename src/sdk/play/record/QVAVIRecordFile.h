// Record files in RIFF AVI form: playable by other players, and read back by
// this class with every frame's header (kept behind each chunk).
#pragma once

#include "sdk/play/record/AviLib.h"
#include "sdk/play/record/BaseRecordFile.h"

class CQVAVIRecordFile : public CBaseRecordFile {
 public:
  CQVAVIRecordFile() = default;
  ~CQVAVIRecordFile() override;

  int Open(const char* path, bool readMode, const char* password = nullptr, bool refuseProtected = false,
           const backupspecialinfo_t* info = nullptr) override;
  // A writer's file gets its index, time stamps and final header; -1 when that failed.
  int Close() override;
  // Video frames come back whole; an audio frame comes back one pack at a
  // time (FrameSize = PackLen), as the file keeps one chunk per pack.
  int ReadFrame(uint8_t* buffer, uint32_t* size) override;
  int WriteFrame(const uint8_t* frame, uint32_t* size) override;
  int SeekByTime(uint64_t timeUs) override;
  int GetTimeRange(uint64_t* startUs, uint64_t* endUs) override;
  int GetKeyFrameCount() override;
  int SeekByKeyFrameIndex(int index) override;

  void Tidy();

 private:
  int WriteAudio(const QVFrameHead& head, const uint8_t* payload);
  int WriteVideo(const QVFrameHead& head, const uint8_t* frame);

  avi_t* m_avi = nullptr;
};

// WAVE format fields the writer uses for an audio encode type.
struct AviAudioFormat {
  int formatTag;
  int bitsPerSample;
  long bitRate;
};
AviAudioFormat AviAudioFormatFor(const QVFrameHead& head, uint32_t codecBytesPerPack);
