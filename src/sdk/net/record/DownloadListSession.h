// The older download session (DevDownloadRecord, behind a
// QVNetDownloadRecordHandle): a caller-given list of record files, each into
// the local file named for it, in two flavours: recordings (MsgType 131,
// output class by extension, progress, repeated frames skipped after a
// reconnection) and pictures (406, every unit written as a bare frame
// record, no progress). Three kinds of callback: the single-file form's
// (code, value, user), the list forms' (code, value, index, user), or the
// connection's status callback.
//
// One pool task, RecvFun, requests the files from the current one on,
// writes what arrives and reconnects; the third closing of the socket by the
// device, or a break after the first file was completed, ends the download.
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

namespace qvnet {

enum class DownloadFlavour { Record, Picture };

class DevDownloadRecord {
 public:
  // Timers (scaled for tests by QvScaledMs); the socket's are
  // DownloadSocketOptions', and both time-outs become this once accepted.
  static constexpr uint32_t kStreamTimeoutMs = 5000;
  static constexpr uint32_t kRetryPauseMs = 1000;
  static constexpr uint32_t kMaxReconnections = 3;

  // The three request forms, converted to the 304-byte form. Null for a
  // request without records or files, or with a count of 0.
  static std::unique_ptr<DevDownloadRecord> FromSingle(DevConnection& connection, const QVNetDownloadRecordParam& p);
  static std::unique_ptr<DevDownloadRecord> FromList(DevConnection& connection, const QVNetDownloadRecordParamEx& p,
                                                     DownloadFlavour flavour);
  static std::unique_ptr<DevDownloadRecord> FromNew(DevConnection& connection, const QVNetNewDownloadRecordParam& p);
  ~DevDownloadRecord();  // stops
  DevDownloadRecord(const DevDownloadRecord&) = delete;
  DevDownloadRecord& operator=(const DevDownloadRecord&) = delete;

  bool Start();
  // Ends the task and returns once it has ended; then every callback is
  // silent. Not from the session's own callback.
  void Stop();

 private:
  // How receiving ended: reconnect, all files done, a storage failure (294
  // sent), or stopped short of the list's end with 293 sent.
  enum class FilesEnd { Reconnect, Done, StorageFailed, Broken };

  DevDownloadRecord(DevConnection& connection, DownloadFlavour flavour);
  static long RecvFun(void* self);
  void Run();
  // One attempt; false when the task is to end. failureReported: a code
  // that tells the caller the download failed went out.
  bool Attempt(bool& failureReported);
  FilesEnd ReceiveFiles();
  // Both return false (with `end`) when receiving is to end.
  bool OnEndOfFile(const PackBuf& pack, FilesEnd& end);
  bool OnUnit(const uint8_t* unit, uint32_t bytes, FilesEnd& end);
  bool OpenOutput();
  std::vector<uint8_t> RequestBody() const;
  void Send(uint32_t code, uint32_t value = 0);
  void Log(const char* text);

  DevConnection& m_connection;
  const DownloadFlavour m_flavour;
  uint32_t m_channel = 0;
  std::vector<RecordDetailRsp> m_records;
  std::vector<QVNetDownloadFileItemEx> m_files;
  bool m_spanFlag = false;
  uint8_t m_longHead = 0;
  uint32_t m_headWord = 0;
  QVNetDownloadRecordStatusCallback m_singleCallback = nullptr;
  QVNetDownloadStatusCallback m_listCallback = nullptr;
  void* m_user = nullptr;

  std::atomic<bool> m_stop{false};  // set only by Stop
  // Running is cleared by Stop, a refusal, a storage failure and the first
  // end of file.
  RecordSessionTask m_task;
  RecordSessionSocket m_socket;

  // The task's state.
  size_t m_index = 0;
  uint32_t m_reconnections = 0;
  uint64_t m_lastWrittenUs = 0;
  uint64_t m_lastKeyUs = 0;
  uint64_t m_skipUntilUs = 0;
  uint64_t m_fileBytes = 0;
  uint64_t m_expectedBytes = 0;
  DownloadProgress m_progress;
  DownloadOutput m_output;
  FrameAssembler m_assembler;
};

inline DevDownloadRecord* DevDownloadRecordFromHandle(QVNetDownloadRecordHandle handle) {
  return reinterpret_cast<DevDownloadRecord*>(handle);
}
inline QVNetDownloadRecordHandle HandleOfDevDownloadRecord(DevDownloadRecord* download) {
  return reinterpret_cast<QVNetDownloadRecordHandle>(download);
}

}  // namespace qvnet
