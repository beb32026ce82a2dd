// Play of local record files (kind 0): one file or a list played one after
// the other, fed into the stream pipeline by a read task exactly as network
// frames are; seeking by time and by key frame, pictures from a file, the
// time range and information of a file, and conversion into another
// container.
//
// Threads: the interface caller, the read task (at most one; it fills the
// frame queue in bursts between 2/5 and 4/5 of its limit), the conversion
// task and the pipeline's own tasks. The file mutex (LocalFileInstance.h)
// guards the files.
#pragma once

#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>

#include "sdk/base/SysEvent.h"
#include "sdk/play/LocalFileInstance.h"

class CLocalFilePlay : public CLocalFileInstance {
 public:
  static constexpr size_t kLocalFileQueueLimit = 800;

  CLocalFilePlay();
  ~CLocalFilePlay() override;

  int StartPlay() override;
  int StopPlay() override;
  int GetFrame(QVFrameBlock& out) override;
  int SetCurPlayedTime(uint64_t time) override;
  int SetCurPlayedTimeEx(uint64_t time) override;
  int SeekByKeyFrameIndex(int index) override;
  int GetKeyFrameCount() override;
  int GetPlayFileTimeRange(uint64_t& begin, uint64_t& end) override;
  int CreatePicbylocalFile(const QVFILE_INFOEx* info) override;
  int GetPosImage(uint64_t time, const char* picturePath, IMAGE_INFO* info) override;
  // Converts source into target (container by the target's name) on a task
  // of its own; the callback gets rising multiples of 10 and 100 at the end,
  // or -1 once when a frame cannot be written (nothing follows it).
  int PlayConvertFileStart(const char* source, const char* target, void* user,
                           QVPlayConvertCallback callback) override;
  int PlayConvertFileStop() override;

  // Time range, channel and creator data of a record file, no instance needed.
  static int GetFileInfo(QVPlayGetFileInfoParam* param);

 private:
  bool HasFile();
  // Stops the pipeline around a repositioning of the files and, when move
  // says so, starts it again in the same mode, with the same sound.
  void Restart(const std::function<bool(CLocalFileSource&)>& move);
  static long ReadWorkItem(void* self);
  void ReadFrames();
  void StartReaderWithoutLock();
  static long ConvertWorkItem(void* self);
  void Convert();

  std::mutex m_readerMutex;  // may be taken inside the frame mutex
  std::condition_variable m_readerEnded;
  bool m_readerRunning = false;
  std::atomic<bool> m_stopReading{false};

  std::unique_ptr<CBaseRecordFile> m_convertTarget;
  QVPlayConvertCallback m_convertCallback = nullptr;
  void* m_convertUser = nullptr;
  std::atomic<bool> m_convertStop{false};
  CSysEvent m_convertDone;
};
