// The download session's requests, life cycle and task.
#include "sdk/net/record/DownloadSession.h"

#include <cstring>

#include "sdk/base/ByteOrder.h"
#include "sdk/base/QvTimeScale.h"
#include "sdk/net/conn/ConnSessionSocket.h"
#include "sdk/net/msg/NetLog.h"
#include "sdk/net/QVNetStatus.h"
#include "sdk/net/record/DownloadRequest.h"
#include "sdk/net/record/RecordMsg.h"
#include "sdk/net/record/RecordTime.h"

namespace qvnet {

namespace {

constexpr size_t kFileNameEntryBytes = 512;
constexpr size_t kTimeItemBytes = 48;
constexpr uint32_t kItemKindShort = 1;
constexpr uint32_t kItemKindLong = 2;
constexpr uint32_t kItemBeginOffset = 4;
constexpr uint32_t kItemSizeOffset = 24;

std::string NameOf(const char* entry, size_t capacity) { return std::string(entry, strnlen(entry, capacity - 1)); }

uint64_t MaxFileBytes(int32_t megabytes) {
  return megabytes <= 0 ? UINT64_MAX : static_cast<uint64_t>(megabytes) << 20;
}

}  // namespace

DownloadRecord::DownloadRecord(DevConnection& connection, Mode mode)
    : m_connection(connection), m_mode(mode), m_socket(connection) {}

std::unique_ptr<DownloadRecord> DownloadRecord::ByFile(DevConnection& connection,
                                                       const QVNetDownloadByFileParam& p) {
  if (p.items == nullptr || p.fileNames == nullptr || p.count <= 0 ||
      (p.itemKind != kItemKindShort && p.itemKind != kItemKindLong))
    return nullptr;
  std::unique_ptr<DownloadRecord> d(new DownloadRecord(connection, Mode::ByFile));
  d->m_channel = p.channel;
  d->m_streamType = p.streamType;
  d->m_reservedWord = p.reservedWord;
  d->m_itemKind = p.itemKind;
  const auto* items = static_cast<const uint8_t*>(p.items);
  d->m_items.assign(items, items + size_t(p.count) * d->ItemBytes());
  for (int32_t i = 0; i < p.count; ++i)
    d->m_fileNames.push_back(NameOf(p.fileNames + size_t(i) * kFileNameEntryBytes, kFileNameEntryBytes));
  d->m_callback = p.statusCallback;
  d->m_user = p.user;
  d->m_maxFileBytes = MaxFileBytes(p.maxFileSizeMB);
  if (p.backupInfo != nullptr) {
    d->m_backupInfo = std::make_unique<backupspecialinfo_t>();
    std::memcpy(d->m_backupInfo.get(), p.backupInfo, sizeof(backupspecialinfo_t));
  }
  return d;
}

std::unique_ptr<DownloadRecord> DownloadRecord::ByTime(DevConnection& connection,
                                                       const QVNetDownloadByTimeParam& p) {
  if (p.totalSize == 0) return nullptr;
  std::unique_ptr<DownloadRecord> d(new DownloadRecord(connection, Mode::ByTime));
  d->m_channel = p.channel;
  d->m_streamType = p.streamType;
  d->m_reservedWord = p.reservedWord;
  d->m_itemKind = kItemKindLong;
  // The span as one long item: no recording of the device's is named.
  d->m_items.assign(kTimeItemBytes, 0);
  uint8_t* item = d->m_items.data();
  PutLeU32(item, kTimeItemBytes);
  std::memcpy(item + 4, &p.begin, sizeof p.begin);
  std::memcpy(item + 12, &p.end, sizeof p.end);
  PutLeU32(item + 20, p.recordType);
  std::memset(item + 28, 0xFF, 8);
  d->m_fileNames.push_back(NameOf(p.fileName, sizeof p.fileName));
  d->m_callback = p.statusCallback;
  d->m_user = p.user;
  d->m_endMarksLeft = p.endMarks;
  d->m_totalBytes = p.totalSize;
  d->m_maxFileBytes = MaxFileBytes(p.maxFileSizeMB);
  if (p.backupInfo != nullptr) {
    d->m_backupInfo = std::make_unique<backupspecialinfo_t>();
    std::memcpy(d->m_backupInfo.get(), p.backupInfo, sizeof(backupspecialinfo_t));
  }
  return d;
}

DownloadRecord::~DownloadRecord() { Stop(); }

bool DownloadRecord::Start() {
  m_attemptsLeft = kAttempts;
  return m_task.Start(&DownloadRecord::DownloadRecordRecvFiles, this);
}

// Whether or not the connection is logged in, the task is joined: it waits
// on the wake event wherever it waits, and the socket it may be blocked on
// is shut down, so it ends promptly and nothing is freed under it.
void DownloadRecord::Stop() { m_task.Stop(m_socket); }

long DownloadRecord::DownloadRecordRecvFiles(void* self) {
  static_cast<DownloadRecord*>(self)->Run();
  return 0;
}

void DownloadRecord::Run() {
  auto st = std::make_unique<TaskState>();
  AttemptEnd end = AttemptEnd::Again;
  while (end == AttemptEnd::Again) end = Attempt(*st);
  st->output.Close();
  // Ended without its files and without a word of why (the device closed
  // the socket time after time): the caller must not take the partial file
  // for a finished one.
  if (end == AttemptEnd::GaveUp && m_task.Running())
    Send(QVNetMsgDownloadRecordFail, 0, static_cast<uint32_t>(st->index));
  st->assembler.Release();
  m_socket.Close();
  m_task.Ended();
}

DownloadRecord::AttemptEnd DownloadRecord::Attempt(TaskState& st) {
  m_socket.Close();
  if (!WaitForConnectionLogin(m_connection, m_task.Wake()) || !m_task.Running()) return AttemptEnd::Stopped;
  if (!m_connection.IsLoggedIn()) return AttemptEnd::GaveUp;
  ResumeAt(st);
  const std::vector<uint8_t> body = RequestBody(st);
  MsgHeadWrap head = m_connection.NewRequestHead(kMsgTypeDownloadRecord, 0, static_cast<uint32_t>(body.size()));
  head.ReqFlag = m_mode == Mode::ByTime ? 1 : 0;

  auto reply = std::make_unique<MsgBuf>();
  const SessionOpenResult result =
      m_socket.Open(DownloadSocketOptions(), m_task.Wake(), head, body.data(), *reply);
  if (result == SessionOpenResult::Stopped) return AttemptEnd::Stopped;
  if (result == SessionOpenResult::Refused) {
    const uint32_t code = DownloadRefusalCode(reply->head.AckFlag);
    if (code != 0) {
      Send(code, 0, static_cast<uint32_t>(st.index));
      m_task.ClearRunning();
      return AttemptEnd::Reported;
    }
  }
  if (result != SessionOpenResult::Opened) {
    // No answer, or one without a meaning here: try again, without using up
    // an attempt.
    m_socket.Close();
    if (!m_task.Running()) return AttemptEnd::Stopped;
    m_task.Wake().Wait(QvScaledMs(kRetryPauseMs));
    return m_task.Running() ? AttemptEnd::Again : AttemptEnd::Stopped;
  }
  st.expectedBytes = ItemSize(st.index);
  switch (ReceiveLoop(st)) {
    case LoopEnd::Finished:
    case LoopEnd::StorageFailed:
      return AttemptEnd::Reported;
    default:
      break;
  }
  if (!m_task.Running()) return AttemptEnd::Stopped;
  return m_attemptsLeft > 0 ? AttemptEnd::Again : AttemptEnd::GaveUp;
}

// After a break the device starts again one second before the last key
// frame written; what was written since is skipped as it comes again.
void DownloadRecord::ResumeAt(TaskState& st) {
  if (st.lastKeyUs == 0) return;
  const DateTime begin = DateTimeOfUtcSeconds(static_cast<int64_t>(st.lastKeyUs / 1000000u) - 1);
  std::memcpy(m_items.data() + st.index * ItemBytes() + kItemBeginOffset, &begin, sizeof begin);
  if (QVNetLogEnabled(gEnableDownloadRecordStatus))
    QVNetWriteLog("download resumes at %02u:%02u:%02u DownloadRecord=%p\n", begin.hour, begin.minute, begin.second,
                  static_cast<void*>(this));
}

std::vector<uint8_t> DownloadRecord::RequestBody(const TaskState& st) const {
  DownloadRequestHead head;
  head.sessionValue = m_connection.SessionValue();
  head.channel = m_channel;
  head.byte12 = m_streamType;
  head.byte13 = m_mode == Mode::ByFile && m_itemKind == kItemKindLong ? 1 : 0;
  head.word20 = m_reservedWord;
  const size_t from = st.index * ItemBytes();
  return BuildDownloadRequest(head, m_items.data() + from, m_items.size() - from);
}

uint32_t DownloadRecord::ItemSize(size_t index) const {
  if (index >= m_fileNames.size()) return 0;
  return LeU32(m_items.data() + index * ItemBytes() + kItemSizeOffset);
}

std::string DownloadRecord::FileName(size_t index) const {
  return index < m_fileNames.size() ? m_fileNames[index] : std::string();
}

void DownloadRecord::Send(uint32_t code, uint32_t value, uint32_t index) {
  if (QVNetLogEnabled(gEnableDownloadRecordStatus)) {
    std::string host;
    uint16_t port = 0;
    m_connection.SessionAddress(host, port);
    QVNetWriteLog("dev(%s,%u) DownloadRecord=%p %s\n", host.c_str(), static_cast<unsigned>(port),
                  static_cast<void*>(this), QVNetStatusName(code));
  }
  // Silent once stopped: the caller is tearing the download down.
  if (m_callback != nullptr && m_task.Running()) m_callback(code, value, index, m_user);
}

}  // namespace qvnet
