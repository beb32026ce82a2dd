/*
 * Sends an upgrade file to a device from one pool task and tells the caller's callback how it
 * goes. Run loads the whole file into m_file, resets the progress counters and picks an offer
 * routine by mode. OpenAndRequest connects and sends the request, SendRange pushes a slice of the
 * file block by block, and Report passes status codes out. Stop works against the running task
 * through m_socketLock, m_stop and m_stopEvent, then waits for m_taskEnded, so the object outlives
 * its task.
 */
#include "sdk/net/upgrade/DevRemoteUpgrade.h"

#include <algorithm>
#include <new>

#include "sdk/base/QvClock.h"
#include "sdk/base/QvTimeScale.h"
#include "sdk/base/TaskPool.h"
#include "sdk/net/conn/ConnSessionSocket.h"
#include "sdk/net/upgrade/QVFile.h"
#include "sdk/net/msg/NetLog.h"
#include "sdk/net/QVNetStatus.h"
#include "sdk/net/upgrade/FirmwareFile.h"
#include "sdk/net/upgrade/UpgradeChecksum.h"

namespace qvnet {

DevRemoteUpgrade::DevRemoteUpgrade(DevConnection& connection, const QVNetRemoteUpgradeParam& param)
    : m_connection(connection),
      m_path(param.path != nullptr ? param.path : ""),
      m_callback(param.statusCallback),
      m_user(param.user),
      m_mode(param.mode),
      m_msgType(UpgradeMsgTypeOf(param.mode)),
      m_pauseMs(param.pauseMs),
      m_socket(&connection) {
  m_masks[0] = param.channelMask0;
  // The record keeps its first mask word apart, so channelMask[0] lands in m_masks[1],
  // channelMask[1] in m_masks[2], and so on.
  for (uint32_t k = 1; k < kUpgradeChannelMaskWords; ++k) m_masks[k] = param.channelMask[k - 1];
  m_stopEvent.Init(true, false);
  m_taskEnded.Init(true, false);
}

DevRemoteUpgrade::~DevRemoteUpgrade() { Stop(); }

bool DevRemoteUpgrade::Start() {
  // When the pool refuses the task, m_started stays false and Stop returns at once instead of
  // waiting for an event nobody would set.
  if (sl_task_add(&DevRemoteUpgrade::TransFun, this) != 0) return false;
  m_started = true;
  return true;
}

void DevRemoteUpgrade::Stop() {
  if (!m_started) return;
  {
    // The socket is created only while the stop flag is clear (tested under
    // this lock), so this one shutdown ends whatever the task is doing.
    std::lock_guard<std::mutex> lock(m_socketLock);
    m_stop = true;
    m_stopEvent.Set();
    m_socket.Kill();
  }
  // Waited for outside the lock: TransFun takes m_socketLock to close the socket before it sets
  // this event, so waiting with the lock held would deadlock.
  m_taskEnded.Wait(CSysEvent::kWaitForever);
  m_started = false;
}

long DevRemoteUpgrade::TransFun(void* self) {
  auto* upgrade = static_cast<DevRemoteUpgrade*>(self);
  upgrade->Run();
  {
    // Stop may be calling Kill on the same socket at this moment, hence the lock.
    std::lock_guard<std::mutex> lock(upgrade->m_socketLock);
    upgrade->m_socket.Close();
  }
  // Swapping with an empty vector gives the file's memory back now; clear() would keep the
  // capacity until the object is destroyed.
  std::vector<uint8_t>().swap(upgrade->m_file);
  // Must stay the last use of the object: once the event is set, Stop returns and the destructor
  // may finish.
  upgrade->m_taskEnded.Set();
  return 0;
}

void DevRemoteUpgrade::Run() {
  if (!ReadWholeFile()) {
    QVNetWriteTopicLog(gEnableRemoteUpgradeStatus, "read file %s fail\n", m_path.c_str());
    Report(QVNetMsgRemoteUpgradeReadFileFail);
    return;
  }
  if (!UpgradeBaseName(m_path, m_name)) {
    QVNetWriteTopicLog(gEnableRemoteUpgradeStatus, "file name longer than %u bytes\n", kUpgradeNameFieldBytes - 1);
    Report(QVNetMsgRemoteUpgradeReadFileFail);
    return;
  }
  m_bytesWanted = m_file.size();
  m_bytesSent = 0;
  m_lastPercent = 0;
  // Starting the clock here holds back the first percentage until more than kProgressIntervalMs
  // has passed.
  m_lastReportMs = QvClockNowMs();
  m_checksum = 0;
  switch (m_mode) {
    case kUpgradeModeFirmware:
    case kUpgradeModeFirmware98c:
      OfferParts();
      break;
    case kUpgradeModeCameraCustom:
    case kUpgradeModeCameraOwn:
      OfferToCameras();
      break;
    // Any mode value without a case of its own ends up here.
    default:
      OfferRawStream();
      break;
  }
}

bool DevRemoteUpgrade::ReadWholeFile() {
  CQVFile file;
  uint64_t size = 0;
  if (file.Create(m_path.c_str(), QVFileMode::Read) != 0 || file.GetSize(size) != 0) return false;
  // Sizes travel as u32 in the requests.
  if (size > UINT32_MAX) return false;
  try {
    m_file.resize(static_cast<size_t>(size));
  } catch (const std::bad_alloc&) {
    return false;
  }
  // Reads block by block, the last piece being whatever remains; an empty file skips the loop and
  // counts as read.
  for (size_t offset = 0; offset < m_file.size(); offset += kUpgradeBlockBytes) {
    const size_t piece = std::min<size_t>(kUpgradeBlockBytes, m_file.size() - offset);
    if (file.Read(m_file.data() + offset, piece) != 0) return false;
  }
  return true;
}

// Failed has already been reported when this returns. Refused has not: the reply's AckFlag holds
// the reason, which ReportRefusal can turn into a status code. Stopped stays silent because the
// caller ended the session.
DevRemoteUpgrade::Opened DevRemoteUpgrade::OpenAndRequest(const std::vector<uint8_t>& body, uint32_t recvTimeoutMs,
                                                          MsgBuf& reply) {
  SessionSocketOptions options;
  options.sendTimeoutMs = kSendTimeoutMs;
  options.recvTimeoutMs = recvTimeoutMs;
  options.connectTimeoutMs = kConnectTimeoutMs;
  const SessionOpenResult connected =
      ConnectSessionSocket(m_connection, m_socket, options, &m_socketLock, &m_stopEvent);
  if (connected == SessionOpenResult::Stopped) return Opened::Stopped;
  if (connected != SessionOpenResult::Opened) {
    QVNetWriteTopicLog(gEnableRemoteUpgradeStatus, "SendReq fail\n");
    Report(QVNetMsgRemoteUpgradeClosed);
    return Opened::Failed;
  }
  // The request is the session's message 0; the data and checks that follow
  // are numbered from 1.
  MsgHeadWrap head = Head(0, static_cast<uint32_t>(body.size()), m_connection.CodingBits());
  head.Seq = 0;
  const SessionOpenResult result = SendSessionOpen(m_socket, head, body.data(), reply);
  if (result == SessionOpenResult::Opened) return Opened::Yes;
  if (result == SessionOpenResult::Refused) return Opened::Refused;
  QVNetWriteTopicLog(gEnableRemoteUpgradeStatus, "SendReq fail\n");
  Report(QVNetMsgRemoteUpgradeClosed);
  return Opened::Failed;
}

void DevRemoteUpgrade::ReportRefusal(uint16_t ackFlag) {
  switch (ackFlag) {
    case kAckUpgrading: Report(QVNetMsgRemoteUpgrading); return;
    case kAckVersionError: Report(QVNetMsgRemoteUpgradeVerError); return;
    case kAckVersionSame: Report(QVNetMsgRemoteUpgradeVerSame); return;
    case kAckLanguageError: Report(QVNetMsgRemoteUpgradeLanguageError); return;
    case kAckInUserInterface: Report(QVNetMsgRemoteInUserInterface); return;
    // A refusal with an unlisted flag is reported as a plain close, so the caller still hears of
    // it.
    default: Report(QVNetMsgRemoteUpgradeClosed); return;
  }
}

MsgHeadWrap DevRemoteUpgrade::Head(uint16_t subType, uint32_t bodyBytes, uint8_t coding) {
  MsgHeadWrap head{};
  head.CodingExt = coding;
  head.MsgType = m_msgType;
  head.MsgSubType = subType;
  head.MsgSize = bodyBytes;
  // Each header built takes the next number, whether or not its message is then sent.
  head.Seq = ++m_msgCounter;
  return head;
}

// The header comes back through sent, Seq included, even when the send fails.
bool DevRemoteUpgrade::SendCoded(uint16_t subType, const void* body, uint32_t bodyBytes, MsgHeadWrap& sent) {
  sent = Head(subType, bodyBytes, m_connection.CodingBits());
  return m_socket.SendMsg(sent, body) == 1;
}

bool DevRemoteUpgrade::Receive(MsgBuf& msg) { return m_socket.RecvMsg(msg) == 1; }

bool DevRemoteUpgrade::SetSendTimeout(uint32_t ms) { return m_socket.SetSendTimeoutMs(QvScaledMs(ms)); }
bool DevRemoteUpgrade::SetRecvTimeout(uint32_t ms) { return m_socket.SetRecvTimeoutMs(QvScaledMs(ms)); }

// The range must lie inside m_file, as nothing here checks it. A length of 0 sends nothing and
// returns true. False means either a stop, which is not reported, or a failed send, which already
// has been.
bool DevRemoteUpgrade::SendRange(size_t offset, size_t length) {
  const size_t end = offset + length;
  for (size_t at = offset; at < end; at += kUpgradeBlockBytes) {
    // A stop wakes the pause below before it shuts the socket: without this
    // check the rest of the file would pour into the socket in that moment.
    if (m_stop) return false;
    const uint32_t block = static_cast<uint32_t>(std::min<size_t>(kUpgradeBlockBytes, end - at));
    const uint8_t* data = m_file.data() + at;
    bool sent;
    if (m_rawBlocks) {
      sent = m_socket.SendRaw(data, block, nullptr, 0) == 1;
    } else {
      // Data blocks travel as they are, without the connection's coding.
      const MsgHeadWrap head = Head(kUpgradeSubData, block, 0);
      sent = m_socket.SendRaw(&head, sizeof head, data, block) == 1;
    }
    if (!sent) {
      QVNetWriteTopicLog(gEnableRemoteUpgradeStatus, "send data block fail\n");
      Report(QVNetMsgRemoteUpgradeClosed);
      return false;
    }
    // Folded in only after the block went out, so the checksum covers the sent bytes in sending
    // order.
    if (m_foldChecksum) m_checksum = UpgradeChecksum(m_checksum, data, block);
    NoteProgress(block);
    if (m_pauseMs != 0) m_stopEvent.Wait(m_pauseMs);
  }
  return true;
}

void DevRemoteUpgrade::NoteProgress(size_t blockBytes) {
  m_bytesSent += blockBytes;
  // A device that says it wants fewer bytes than it then asks for does not
  // make the percentage run past 100.
  uint64_t percent = m_bytesWanted != 0 ? m_bytesSent * 100 / m_bytesWanted : 100;
  if (percent > 100) percent = 100;
  const uint64_t nowMs = QvClockNowMs();
  // A change that comes too early is not lost: m_lastPercent keeps its old value, so a later block
  // compares against it again.
  if (percent == m_lastPercent || nowMs - m_lastReportMs <= kProgressIntervalMs) return;
  m_lastPercent = static_cast<uint32_t>(percent);
  m_lastReportMs = nowMs;
  Report(QVNetMsgRemoteUpgradePercent, m_lastPercent);
}

// The interval in NoteProgress can swallow the closing 100; this reports it regardless of the
// time, unless it has already gone out.
void DevRemoteUpgrade::FinishSendingProgress() {
  if (m_lastPercent == 100) return;
  m_lastPercent = 100;
  Report(QVNetMsgRemoteUpgradePercent, 100);
}

void DevRemoteUpgrade::Report(uint32_t code, uintptr_t value) {
  // Silences both log and callback once a stop has begun.
  if (m_stop) return;
  if (QVNetLogEnabled(gEnableRemoteUpgradeStatus)) {
    std::string host;
    uint16_t port = 0;
    m_connection.SessionAddress(host, port);
    QVNetWriteLog("dev(%s,%u) DownloadRecord=%p %s param=%u\n", host.c_str(), static_cast<unsigned>(port),
                  static_cast<void*>(this), QVNetStatusName(code),
                  code == QVNetMsgRemoteUpgradeIPCPercent ? 0u : static_cast<unsigned>(value));
  }
  // Runs on the upgrade task, so the callback must not call Stop on this object: it would wait for
  // the very task it is running on.
  if (m_callback != nullptr) m_callback(code, value, m_user);
}

}  // namespace qvnet
