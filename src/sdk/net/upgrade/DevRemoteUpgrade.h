// A firmware upgrade: the object behind a QVNetUpgradeHandle. One pool task
// (TransFun) reads the whole file into memory, checks it, opens a session
// socket of its own to the device and offers the file in the way its mode
// asks for:
//  - modes 3 and 6: the file's head and part table, then the parts the
//    device wants, an end mark, the running checksum, and the device's flash
//    progress until it reports the end;
//  - modes 4 and 5: the whole file for the cameras behind a recorder, the
//    running checksum, then progress per channel until every channel of the
//    masks has finished;
//  - mode 7: the whole file as one bare byte stream and one final answer.
// Every outcome reaches the status callback on the task (QVNetStatus.h,
// 390-402 and 764). One attempt; nothing is retried.
//
// A file that could not be offered safely is refused before any socket is
// opened: a name that does not fit its field (392), and for modes 3 and 6 a
// head, part table or part outside the file, too many parts, a part number
// beyond the mask, or a wrong checksum (393).
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "sdk/base/SysEvent.h"
#include "sdk/net/conn/DevConnection.h"
#include "sdk/net/QVNet.h"
#include "sdk/net/msg/MsgBuf.h"
#include "sdk/net/msg/QVSyncSocketWrapper.h"
#include "sdk/net/upgrade/UpgradeMsg.h"

namespace qvnet {

class DevRemoteUpgrade {
 public:
  // Fixed protocol timers (scaled for tests by QvScaledMs).
  static constexpr uint32_t kSendTimeoutMs = 15000;
  static constexpr uint32_t kRecvTimeoutMs = 15000;
  static constexpr uint32_t kRawStreamRecvTimeoutMs = 35000;
  static constexpr uint32_t kConnectTimeoutMs = 15000;
  static constexpr uint32_t kDataSendTimeoutMs = 30000;
  static constexpr uint32_t kCheckRecvTimeoutMs = 30000;
  // Progress goes to the callback at most about three times a second.
  static constexpr uint32_t kProgressIntervalMs = 300;

  // The modes the session knows (3 to 7).
  static bool KnownMode(uint32_t mode) { return UpgradeMsgTypeOf(mode) != 0; }

  DevRemoteUpgrade(DevConnection& connection, const QVNetRemoteUpgradeParam& param);
  ~DevRemoteUpgrade();  // stops
  DevRemoteUpgrade(const DevRemoteUpgrade&) = delete;
  DevRemoteUpgrade& operator=(const DevRemoteUpgrade&) = delete;

  // Starts the task; false when it cannot be started.
  bool Start();
  // Silences the callback, ends the transfer and returns once the task has
  // ended (at once when it already has). Not from the session's callback.
  void Stop();

  bool TaskEnded() { return m_taskEnded.Wait(0); }

 private:
  // How opening the socket and sending the request went.
  enum class Opened { Yes, Refused, Failed, Stopped };
  // The device's answer to the running checksum.
  enum class Verdict { Failed, Done, Flashing };
  enum class DataEndMark { Send, Omit };

  static long TransFun(void* self);
  void Run();
  bool ReadWholeFile();
  // Ways of offering the file (UpgradeWays.cpp).
  void OfferParts();         // modes 3 and 6
  void OfferToCameras();     // modes 4 and 5
  void OfferRawStream();     // mode 7
  Opened OpenAndRequest(const std::vector<uint8_t>& body, uint32_t recvTimeoutMs, MsgBuf& reply);
  void ReportRefusal(uint16_t ackFlag);
  // Sends the end mark (if asked) and the running checksum, then reads the
  // device's verdict; reports 390 (failed or rejected), 391 (done without
  // flashing) or 764 (flashing).
  Verdict SendChecksum(DataEndMark endMark);
  // Sends file bytes [offset, offset + length) in blocks; false (after 390)
  // when a send fails.
  bool SendRange(size_t offset, size_t length);
  void NoteProgress(size_t blockBytes);
  void FinishSendingProgress();
  bool SendCoded(uint16_t subType, const void* body, uint32_t bodyBytes, MsgHeadWrap& sent);
  bool Receive(MsgBuf& msg);
  MsgHeadWrap Head(uint16_t subType, uint32_t bodyBytes, uint8_t coding);
  bool SetSendTimeout(uint32_t ms);
  bool SetRecvTimeout(uint32_t ms);

  void Report(uint32_t code, uintptr_t value = 0);

  DevConnection& m_connection;
  const std::string m_path;
  const QVNetUpgradeStatusCallback m_callback;
  void* const m_user;
  const uint32_t m_mode;
  const uint16_t m_msgType;
  const uint32_t m_pauseMs;
  uint32_t m_masks[kUpgradeChannelMaskWords] = {};

  std::atomic<bool> m_stop{false};
  CSysEvent m_stopEvent;   // manual reset: set by Stop; the pause between blocks waits on it
  CSysEvent m_taskEnded;   // manual reset: the task's last act
  bool m_started = false;
  std::mutex m_socketLock; // the stop flag against the socket's creation
  QVSyncSocketWrapper m_socket;

  // Task state.
  std::vector<uint8_t> m_file;
  std::string m_name;
  uint32_t m_msgCounter = 0;
  uint64_t m_bytesWanted = 0;
  uint64_t m_bytesSent = 0;
  uint32_t m_lastPercent = 0;
  uint64_t m_lastReportMs = 0;
  uint32_t m_checksum = 0;
  bool m_foldChecksum = true;   // modes 3 to 6 send a running checksum
  bool m_rawBlocks = false;     // mode 7 sends bare bytes
};

inline DevRemoteUpgrade* DevRemoteUpgradeFromHandle(QVNetUpgradeHandle handle) {
  return reinterpret_cast<DevRemoteUpgrade*>(handle);
}
inline QVNetUpgradeHandle HandleOfDevRemoteUpgrade(DevRemoteUpgrade* upgrade) {
  return reinterpret_cast<QVNetUpgradeHandle>(upgrade);
}

}  // namespace qvnet
