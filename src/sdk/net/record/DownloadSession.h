// A download of recordings into local record files: the object behind a
// QVNetDownloadHandle. By file, each record file of a search result goes to
// its own local file; by time, one span of one channel goes to one file.
//
// One pool task (DownloadRecordRecvFiles) waits for the login, opens the
// session socket, asks for everything still missing (MsgType 131), receives
// and reassembles the frames and writes them; when the device closes the
// socket it connects again and resumes one second before the last key frame
// written, skipping what was already written, so the files get every frame
// once. Its status codes (290 done, 291 one file done, 294 storage failure,
// 295 percentage, 293 given up, refusals 306-311) reach the callback on
// the task.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "sdk/net/conn/DevConnection.h"
#include "sdk/net/msg/FrameAssembler.h"
#include "sdk/net/QVNet.h"
#include "sdk/net/record/DownloadOutput.h"
#include "sdk/net/record/DownloadProgress.h"
#include "sdk/net/record/RecordSessionSocket.h"
#include "sdk/net/record/RecordSessionTask.h"
#include "sdk/play/record/BaseRecordFile.h"

namespace qvnet {

class DownloadRecord {
 public:
  // Pause before a request is sent again (scaled for tests by QvScaledMs);
  // the socket's timers are DownloadSocketOptions'.
  static constexpr uint32_t kRetryPauseMs = 1000;
  // Closings of the socket by the device before the download gives up.
  static constexpr int kAttempts = 6;

  // Null when the request is refused (null pointers, no items, an unknown
  // item kind, a total size of 0).
  static std::unique_ptr<DownloadRecord> ByFile(DevConnection& connection, const QVNetDownloadByFileParam& param);
  static std::unique_ptr<DownloadRecord> ByTime(DevConnection& connection, const QVNetDownloadByTimeParam& param);
  ~DownloadRecord();  // stops
  DownloadRecord(const DownloadRecord&) = delete;
  DownloadRecord& operator=(const DownloadRecord&) = delete;

  // Starts the task; false when it cannot be started.
  bool Start();
  // Ends the task and returns once it has ended (at once when it already
  // has). Not from the session's own callback.
  void Stop();

 private:
  enum class Mode { ByFile, ByTime };
  // What a step of the receive loop leads to.
  enum class LoopEnd { Continue, Reconnect, Finished, StorageFailed };
  // How an attempt ended.
  enum class AttemptEnd { Again, Stopped, Reported, GaveUp };
  // The task's state, kept across reconnections.
  struct TaskState {
    size_t index = 0;
    uint64_t expectedBytes = 0;
    uint64_t bytesReceived = 0;
    uint64_t bytesInFile = 0;
    uint64_t lastKeyUs = 0;      // the last 'I' or 'V' frame written
    uint64_t lastWrittenUs = 0;  // the last frame written
    DownloadProgress progress;
    DownloadOutput output;
    FrameAssembler assembler;
  };

  DownloadRecord(DevConnection& connection, Mode mode);

  static long DownloadRecordRecvFiles(void* self);
  void Run();
  // One attempt: connect, request, receive.
  AttemptEnd Attempt(TaskState& st);
  LoopEnd ReceiveLoop(TaskState& st);
  LoopEnd OnEndOfFile(TaskState& st, const PackBuf& pack);
  LoopEnd OnFrame(TaskState& st, const uint8_t* frame, uint32_t bytes);
  bool OpenOutput(TaskState& st, const std::string& path);
  LoopEnd StorageFailure(const TaskState& st);
  std::vector<uint8_t> RequestBody(const TaskState& st) const;
  void ResumeAt(TaskState& st);
  size_t ItemBytes() const { return m_itemKind == 1 ? 28 : 48; }
  uint32_t ItemSize(size_t index) const;
  std::string FileName(size_t index) const;
  void Send(uint32_t code, uint32_t value, uint32_t index);

  DevConnection& m_connection;
  const Mode m_mode;
  uint32_t m_channel = 0;
  uint8_t m_streamType = 0;
  uint32_t m_reservedWord = 0;
  uint32_t m_itemKind = 2;
  std::vector<uint8_t> m_items;          // count items of ItemBytes() each
  std::vector<std::string> m_fileNames;  // one per item
  QVNetDownloadStatusCallback m_callback = nullptr;
  void* m_user = nullptr;
  uint32_t m_endMarksLeft = 0;  // by time
  uint64_t m_totalBytes = 0;    // by time
  uint64_t m_maxFileBytes = UINT64_MAX;
  std::unique_ptr<backupspecialinfo_t> m_backupInfo;

  std::atomic<int> m_attemptsLeft{kAttempts};
  RecordSessionTask m_task;
  RecordSessionSocket m_socket;
};

inline DownloadRecord* DownloadRecordFromHandle(QVNetDownloadHandle handle) {
  return reinterpret_cast<DownloadRecord*>(handle);
}
inline QVNetDownloadHandle HandleOfDownloadRecord(DownloadRecord* download) {
  return reinterpret_cast<QVNetDownloadHandle>(download);
}

}  // namespace qvnet
