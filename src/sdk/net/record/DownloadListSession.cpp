// The older download session: request forms, task, files and callbacks.
#include "sdk/net/record/DownloadListSession.h"

#include <cstring>

#include "sdk/base/ByteOrder.h"
#include "sdk/base/QvClock.h"
#include "sdk/base/QvTimeScale.h"
#include "sdk/net/conn/ConnSessionSocket.h"
#include "sdk/net/msg/NetLog.h"
#include "sdk/net/QVNetStatus.h"
#include "sdk/net/record/DownloadRequest.h"
#include "sdk/net/record/RecordMsg.h"
#include "sdk/net/record/RecordPackReceive.h"
#include "sdk/net/record/RecordTime.h"
#include "sdk/play/record/RecordFileFactory.h"

namespace qvnet {

namespace {

// Downloads a list of recorded files one after another on a pool task. The three From functions
// bring their request forms into the same parallel vectors, m_records and m_files, indexed by
// m_index. Run repeats Attempt, which waits for the login, requests what is left and lets
// ReceiveFiles turn packs into units and units into output. The index, the open output and the
// times of the last written and last key frame outlive an attempt, so a broken connection resumes
// inside the current file. Send is the single way out for status codes.
constexpr uint32_t kSpanItemBytes = 28;

// Copies as many bytes as the long name holds, so the short item's name array must be at least
// that large; fields not set here stay zero.
QVNetDownloadFileItemEx LongItemOf(const QVNetDownloadFileItem& item) {
  QVNetDownloadFileItemEx out{};
  std::memcpy(out.name, item.name, sizeof out.name);
  out.reserved = item.reserved;
  return out;
}

}  // namespace

DevDownloadRecord::DevDownloadRecord(DevConnection& connection, DownloadFlavour flavour)
    : m_connection(connection), m_flavour(flavour), m_socket(connection) {}

std::unique_ptr<DevDownloadRecord> DevDownloadRecord::FromSingle(DevConnection& connection,
                                                                 const QVNetDownloadRecordParam& p) {
  if (p.record == nullptr || p.file == nullptr) return nullptr;
  std::unique_ptr<DevDownloadRecord> d(new DevDownloadRecord(connection, DownloadFlavour::Record));
  d->m_channel = p.channel;
  d->m_records.push_back(*p.record);
  d->m_files.push_back(LongItemOf(*p.file));
  d->m_singleCallback = p.statusCallback;
  d->m_user = p.user;
  return d;
}

std::unique_ptr<DevDownloadRecord> DevDownloadRecord::FromList(DevConnection& connection,
                                                               const QVNetDownloadRecordParamEx& p,
                                                               DownloadFlavour flavour) {
  // An empty list is refused here because Attempt and RequestBody index m_records, and call back()
  // on it, without a check of their own.
  if (p.records == nullptr || p.files == nullptr || p.count == 0) return nullptr;
  std::unique_ptr<DevDownloadRecord> d(new DevDownloadRecord(connection, flavour));
  d->m_channel = p.channel;
  // Both arrays must hold count items: record i is written to file i. They are copied, so the
  // caller's arrays need not outlive this call.
  d->m_records.assign(p.records, p.records + p.count);
  for (uint32_t i = 0; i < p.count; ++i) d->m_files.push_back(LongItemOf(p.files[i]));
  d->m_spanFlag = p.spanFlag != 0;
  d->m_longHead = p.longHead;
  d->m_listCallback = p.statusCallback;
  d->m_user = p.user;
  return d;
}

std::unique_ptr<DevDownloadRecord> DevDownloadRecord::FromNew(DevConnection& connection,
                                                              const QVNetNewDownloadRecordParam& p) {
  if (p.records == nullptr || p.files == nullptr || p.count == 0) return nullptr;
  std::unique_ptr<DevDownloadRecord> d(new DevDownloadRecord(connection, DownloadFlavour::Record));
  d->m_channel = p.channel;
  d->m_records.assign(p.records, p.records + p.count);
  d->m_files.assign(p.files, p.files + p.count);
  d->m_spanFlag = p.spanFlag != 0;
  d->m_longHead = p.longHead;
  d->m_headWord = p.headWord;
  d->m_listCallback = p.statusCallback;
  d->m_user = p.user;
  return d;
}

DevDownloadRecord::~DevDownloadRecord() { Stop(); }

bool DevDownloadRecord::Start() { return m_task.Start(&DevDownloadRecord::RecvFun, this); }

// The task is joined whether or not the connection is logged in: it waits
// on the wake event wherever it waits, and its socket is shut down.
void DevDownloadRecord::Stop() {
  if (!m_task.Started()) return;
  // Set before the task is woken, so that it finds Send already silent and its loops ending; a
  // stopped task does not send even the closing code.
  m_stop = true;
  m_task.Stop(m_socket);
}

long DevDownloadRecord::RecvFun(void* self) {
  static_cast<DevDownloadRecord*>(self)->Run();
  return 0;
}

void DevDownloadRecord::Run() {
  bool failureReported = false;
  // Attempt returns true to ask for another try. Two more things end the retries: m_reconnections
  // reaching its limit, and the running flag, which OnEndOfFile clears with the first finished
  // file.
  while (m_task.Running() && m_reconnections < kMaxReconnections && Attempt(failureReported)) {
  }
  m_reconnections = 0;
  // Ended before the last file without a code that says why (the device
  // closed the socket too often, or broke it after the first file): the
  // partial file is not to be taken for a finished one.
  if (m_index < m_records.size() && !failureReported) Send(QVNetMsgDownloadRecordFail);
  Send(QVNetMsgDownloadRecordClosed);
  m_output.Close();
  m_assembler.Release();
  m_socket.Close();
  // Stays last: the destructor joins the task through Stop, so no member may be used once the end
  // is signalled.
  m_task.Ended();
}

bool DevDownloadRecord::Attempt(bool& failureReported) {
  m_socket.Close();
  if (!m_connection.IsLoggedIn()) Log("rsp wait");
  // The login is tested again after the wait because it can be lost, or a stop can arrive, in
  // between.
  if (!WaitForConnectionLogin(m_connection, m_task.Wake()) || m_stop || !m_connection.IsLoggedIn()) return false;
  bool resuming = false;
  // Nonzero when the attempt before this one wrote a frame of the current file; OnEndOfFile clears
  // it between files.
  if (m_lastWrittenUs != 0) {
    if (m_lastKeyUs != 0) {
      // Asks the device to start before the last key frame: with m_lastKeyUs at 10400000, 10 s
      // minus 1 gives a begin of 9 s, so rounding down to whole seconds cannot pass over that
      // frame. Without a key frame time the old begin stays.
      m_records[m_index].begin = DateTimeOfUtcSeconds(static_cast<int64_t>(m_lastKeyUs / 1000000u) - 1);
      if (QVNetLogEnabled(gEnableDownloadRecordStatus)) {
        const DateTime& b = m_records[m_index].begin;
        QVNetWriteLog("download file (%d : %d : %d ) size=%llu  lastsize =%u DownloadRecord=%p rsp wait\n", b.hour,
                      b.minute, b.second, static_cast<unsigned long long>(m_fileBytes),
                      m_records[m_index].fileSize, static_cast<void*>(this));
      }
    }
    // The resent stretch overlaps what the file already holds; OnUnit drops frames up to this
    // time.
    m_skipUntilUs = m_lastWrittenUs;
    // Cleared so that an attempt that writes nothing leaves begin and m_skipUntilUs as they are
    // for the next one.
    m_lastWrittenUs = 0;
    resuming = true;
  }
  const std::vector<uint8_t> body = RequestBody();
  const uint16_t type = m_flavour == DownloadFlavour::Record ? kMsgTypeDownloadRecord : kMsgTypeDownloadPicture;
  MsgHeadWrap head = m_connection.NewRequestHead(type, 0, static_cast<uint32_t>(body.size()));
  head.ReqFlag = resuming || m_spanFlag ? 1 : 0;

  auto reply = std::make_unique<MsgBuf>();
  const SessionOpenResult result =
      m_socket.Open(DownloadSocketOptions(), m_task.Wake(), head, body.data(), *reply);
  if (result == SessionOpenResult::Stopped) return false;
  if (result == SessionOpenResult::Refused) {
    // A refusal with a code of its own ends the download; one that maps to 0 falls through to the
    // pause and retry below.
    if (const uint32_t code = DownloadRefusalCode(reply->head.AckFlag)) {
      Log("rsp fail");
      Send(code);
      failureReported = true;
      m_task.ClearRunning();
      return false;
    }
  }
  // Tries that end here do not add to m_reconnections, so that limit does not bound them.
  if (result != SessionOpenResult::Opened) {
    m_socket.Close();
    if (!m_task.Running()) return false;
    m_task.Wake().Wait(QvScaledMs(kRetryPauseMs));
    return true;
  }
  // The stream timeouts replace those used for opening the socket once the device has accepted the
  // request.
  m_socket.Socket().SetSendTimeoutMs(QvScaledMs(kStreamTimeoutMs));
  m_socket.Socket().SetRecvTimeoutMs(QvScaledMs(kStreamTimeoutMs));
  switch (ReceiveFiles()) {
    case FilesEnd::StorageFailed:
      failureReported = true;
      m_task.ClearRunning();
      return false;
    case FilesEnd::Done:
      return false;
    case FilesEnd::Broken:
      // ReceiveFiles has already sent the failure code unless m_stop silenced it. Returning true
      // still lets Run wait for a new login, as long as no file has been finished.
      failureReported = !m_stop;
      return true;
    default:
      return true;
  }
}

std::vector<uint8_t> DevDownloadRecord::RequestBody() const {
  DownloadRequestHead head;
  head.longHead = m_longHead != 0;
  head.sessionValue = m_connection.SessionValue();
  head.channel = m_channel;
  head.byte12 = m_longHead;
  head.word20 = m_headWord;
  if (m_spanFlag) {
    // One span from the current file's begin to the last file's end.
    uint8_t item[kSpanItemBytes] = {};
    // The item begins with its own length, 28; begin goes to offset 4, end to offset 12, and the
    // bytes not written stay zero.
    PutLeU32(item, kSpanItemBytes);
    std::memcpy(item + 4, &m_records[m_index].begin, sizeof(DateTime));
    std::memcpy(item + 12, &m_records.back().end, sizeof(DateTime));
    return BuildDownloadRequest(head, item, sizeof item);
  }
  // The records go out as they lie in memory, so the layout of RecordDetailRsp is part of the
  // message. With 5 records and m_index 2, the last 3 are requested.
  const auto* items = reinterpret_cast<const uint8_t*>(m_records.data() + m_index);
  return BuildDownloadRequest(head, items, (m_records.size() - m_index) * sizeof(RecordDetailRsp));
}

DevDownloadRecord::FilesEnd DevDownloadRecord::ReceiveFiles() {
  auto pack = std::make_unique<PackBuf>();
  // Pictures skip the assembler's check and are later written as they come, without being read as
  // frames.
  const FrameAssembler::Check check =
      m_flavour == DownloadFlavour::Record ? FrameAssembler::Check::On : FrameAssembler::Check::Off;
  while (m_index < m_records.size() && !m_stop && m_connection.IsLoggedIn()) {
    // After a reconnection the output is still open, so writing goes on in the same file and the
    // progress is not restarted; a new file is opened before its first pack is read.
    if (!m_output.IsOpen()) {
      if (!OpenOutput()) return FilesEnd::StorageFailed;
      m_expectedBytes = m_records[m_index].fileSize;
      m_progress.Restart(QvClockNowMs());
    }
    const PackReceive received = ReceiveRecordPack(m_socket.Socket(), *pack);
    if (received != PackReceive::Ok) {
      // A close by the device counts toward the limit; other receive failures lead to a
      // reconnection without counting.
      if (received == PackReceive::Closed) ++m_reconnections;
      if (QVNetLogEnabled(gEnableDownloadRecordStatus))
        QVNetWriteLog("dev offline socket=%u mconnectCount=%d err=%d\n", static_cast<unsigned>(m_socket.Socket().Fd()),
                      static_cast<int>(m_reconnections), received == PackReceive::Closed ? 0 : 1);
      return FilesEnd::Reconnect;
    }
    FilesEnd end = FilesEnd::Reconnect;
    bool go = true;
    if (pack->head.PackType == kPackTypeEndOfFile) {
      go = OnEndOfFile(*pack, end);
    } else if (m_assembler.AddPack(*pack, check)) {
      go = OnUnit(m_assembler.Frame(), m_assembler.FrameBytes(), end);
    }
    if (!go) return end;
  }
  // Tested before the failure below, so a stop or lost login that arrives after the last file
  // still counts as done.
  if (m_index >= m_records.size()) return FilesEnd::Done;
  // Stopped, or the login was lost, before the list was done.
  Send(QVNetMsgDownloadRecordFail);
  return FilesEnd::Broken;
}

bool DevDownloadRecord::OpenOutput() {
  const QVNetDownloadFileItemEx& file = m_files[m_index];
  // Bounded in case the name fills its array without a terminator; the last byte is then left out.
  const std::string name(file.name, strnlen(file.name, sizeof file.name - 1));
  if (m_flavour == DownloadFlavour::Record && !RecordNameHasExtension(name.c_str()))
    return false;
  // One byte longer than the field, so a password that fills it completely is still terminated.
  char password[sizeof file.password + 1] = {};
  std::memcpy(password, file.password, sizeof file.password);
  const DownloadOutput::Kind kind =
      m_flavour == DownloadFlavour::Record ? DownloadOutput::Kind::ByExtension : DownloadOutput::Kind::BareFrames;
  if (m_output.Open(name, kind, password, true, nullptr)) return true;
  Send(QVNetMsgDownloadRecordStoreFail);
  return false;
}

bool DevDownloadRecord::OnEndOfFile(const PackBuf& pack, FilesEnd& end) {
  // A file that could not be completed is no finished file.
  if (!m_output.Close()) {
    Send(QVNetMsgDownloadRecordStoreFail);
    end = FilesEnd::StorageFailed;
    return false;
  }
  // An end mark with nothing written before it means the device had no data for this record.
  Send(m_fileBytes != 0 ? QVNetMsgDownloadRecordOK : QVNetMsgDownloadRecordNoFile);
  // The next file may hold earlier times than this one; a leftover m_skipUntilUs would drop its
  // frames, and a leftover m_lastWrittenUs would make a later attempt resume at the wrong place.
  m_lastWrittenUs = 0;
  m_lastKeyUs = 0;
  m_skipUntilUs = 0;
  m_task.ClearRunning();  // from now on a break ends the download
  m_assembler.AddPack(pack, FrameAssembler::Check::On);  // the next file starts with a key frame
  m_fileBytes = 0;
  // With the output closed and the index moved on, the next turn of ReceiveFiles opens the
  // following file.
  ++m_index;
  return true;
}

bool DevDownloadRecord::OnUnit(const uint8_t* unit, uint32_t bytes, FilesEnd& end) {
  if (m_flavour == DownloadFlavour::Picture) {
    if (m_output.Write(unit, bytes) != 0) {
      Send(QVNetMsgDownloadRecordStoreFail);
      end = FilesEnd::StorageFailed;
      return false;
    }
    m_fileBytes += bytes;
    return true;
  }
  QVFrameHead head;
  std::memcpy(&head, unit, sizeof head);
  // If writing broke off at 12.0 s and the device resends from 9 s, frames up to and including
  // 12.0 s are passed over and the next one is appended. Skipped frames add nothing to
  // m_fileBytes.
  if (head.Time <= m_skipUntilUs) return true;  // written before the break
  // Here a negative result alone is a failure, while the picture branch treats anything but 0 as
  // one.
  if (m_output.Write(unit, static_cast<uint32_t>(kQVFrameHeadSize + head.FrameSize)) < 0) {
    Send(QVNetMsgDownloadRecordStoreFail);
    end = FilesEnd::StorageFailed;
    return false;
  }
  m_lastWrittenUs = head.Time;
  // 'V' frames count as restart points as well, so a resume may begin at one of them.
  if (head.FrameType == kQVFrameI || head.FrameType == kQVFrameV) m_lastKeyUs = head.Time;
  m_fileBytes += bytes;
  // A negative result means that no progress report is due yet.
  const int percent = m_progress.Due(m_fileBytes, m_expectedBytes, QvClockNowMs());
  if (percent >= 0) {
    if (QVNetLogEnabled(gEnableDownloadRecordStatus))
      QVNetWriteLog("%02u%%, totalsize=%llu, cursize=%llu socket=%u\n", static_cast<unsigned>(percent),
                    static_cast<unsigned long long>(m_expectedBytes), static_cast<unsigned long long>(m_fileBytes),
                    static_cast<unsigned>(m_socket.Socket().Fd()));
    Send(QVNetMsgDownloadRecordPercent, static_cast<uint32_t>(percent));
  }
  return true;
}

void DevDownloadRecord::Log(const char* text) {
  if (!QVNetLogEnabled(gEnableDownloadRecordStatus)) return;
  std::string host;
  uint16_t port = 0;
  m_connection.SessionAddress(host, port);
  QVNetWriteLog("dev(%s,%u) DownloadRecord=%p %s\n", host.c_str(), static_cast<unsigned>(port),
                static_cast<void*>(this), text);
}

void DevDownloadRecord::Send(uint32_t code, uint32_t value) {
  // A task that is being stopped makes no more callbacks; codes are dropped, not queued.
  if (m_stop) return;
  Log(QVNetStatusName(code));
  if (m_singleCallback != nullptr) {
    m_singleCallback(code, value, m_user);
  } else if (m_listCallback != nullptr) {
    // The file index accompanies progress reports alone; with other codes the argument is 0
    // whatever file is current.
    m_listCallback(code, value, code == QVNetMsgDownloadRecordPercent ? static_cast<uint32_t>(m_index) : 0, m_user);
  } else {
    m_connection.ReportSessionStatus(code, m_user);
  }
}

}  // namespace qvnet
