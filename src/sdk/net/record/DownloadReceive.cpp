// The receive loop of a download: frames into the output files, end-of-file
// marks, splits at the size limit, progress, and what a break leaves behind.
#include <cstring>

#include "sdk/base/QvClock.h"
#include "sdk/net/QVNetStatus.h"
#include "sdk/net/record/DownloadSession.h"
#include "sdk/net/record/RecordMsg.h"
#include "sdk/net/record/RecordPackReceive.h"
#include "sdk/play/record/RecordFileFactory.h"

namespace qvnet {

DownloadRecord::LoopEnd DownloadRecord::ReceiveLoop(TaskState& st) {
  auto pack = std::make_unique<PackBuf>();
  for (;;) {
    const PackReceive received = ReceiveRecordPack(m_socket.Socket(), *pack);
    if (received != PackReceive::Ok) {
      // Only a socket the device closed uses up an attempt; a time-out or an
      // error reconnects all the same.
      if (received == PackReceive::Closed) --m_attemptsLeft;
      return LoopEnd::Reconnect;
    }
    LoopEnd step = LoopEnd::Continue;
    if (pack->head.PackType == kPackTypeEndOfFile)
      step = OnEndOfFile(st, *pack);
    else if (st.assembler.AddPack(*pack, FrameAssembler::Check::On))
      step = OnFrame(st, st.assembler.Frame(), st.assembler.FrameBytes());
    if (step != LoopEnd::Continue) return step;
    if (!m_task.Running() || !m_connection.IsLoggedIn()) return LoopEnd::Reconnect;
  }
}

DownloadRecord::LoopEnd DownloadRecord::StorageFailure(const TaskState& st) {
  Send(QVNetMsgDownloadRecordStoreFail, 0, static_cast<uint32_t>(st.index));
  m_attemptsLeft = 0;
  return LoopEnd::StorageFailed;
}

DownloadRecord::LoopEnd DownloadRecord::OnEndOfFile(TaskState& st, const PackBuf& pack) {
  st.progress.MarkReported(QvClockNowMs());
  if (m_mode == Mode::ByTime) {
    const uint32_t left = m_endMarksLeft;
    if (left > 0) --m_endMarksLeft;
    if (left > 1) {
      // More of the span follows in the same file, from a key frame.
      st.progress.Reported(0, QvClockNowMs());
      st.expectedBytes = 0;
      st.assembler.AddPack(pack, FrameAssembler::Check::On);
      return LoopEnd::Continue;
    }
    if (!st.output.Close()) return StorageFailure(st);
    Send(QVNetMsgDownloadRecordClosed, 0, 0);
    m_attemptsLeft = 0;
    return LoopEnd::Finished;
  }
  // A file that could not be completed is no finished file.
  if (!st.output.Close()) return StorageFailure(st);
  Send(QVNetMsgDownloadRecordOK, 0, static_cast<uint32_t>(st.index));
  st.assembler.AddPack(pack, FrameAssembler::Check::On);  // the next file starts with a key frame
  ++st.index;
  if (st.index >= m_fileNames.size()) {
    Send(QVNetMsgDownloadRecordClosed, 0, 0);
    m_attemptsLeft = 0;
    return LoopEnd::Finished;
  }
  st.expectedBytes = ItemSize(st.index);
  st.progress.Reported(0, QvClockNowMs());
  st.bytesReceived = 0;
  st.bytesInFile = 0;
  st.lastKeyUs = 0;
  st.lastWrittenUs = 0;
  return LoopEnd::Continue;
}

bool DownloadRecord::OpenOutput(TaskState& st, const std::string& path) {
  return st.output.Open(path, DownloadOutput::Kind::ByExtension, nullptr, false, m_backupInfo.get());
}

DownloadRecord::LoopEnd DownloadRecord::OnFrame(TaskState& st, const uint8_t* frame, uint32_t bytes) {
  QVFrameHead head;
  std::memcpy(&head, frame, sizeof head);
  const uint32_t frameBytes = static_cast<uint32_t>(kQVFrameHeadSize + head.FrameSize);
  if (frameBytes > bytes) return LoopEnd::Continue;  // the assembler's check makes this impossible
  const uint32_t index = static_cast<uint32_t>(st.index);

  if (st.output.IsOpen() && head.FrameType == kQVFrameI && st.bytesInFile > m_maxFileBytes) {
    // Split: the file is full; the next one is named after this key frame.
    if (!st.output.Close() || !OpenOutput(st, DownloadSplitFileName(FileName(index), head.Time)))
      return StorageFailure(st);
    st.bytesInFile = 0;
  }
  if (!st.output.IsOpen()) {
    const std::string name = FileName(index);
    if (!RecordNameHasExtension(name.c_str()) || !OpenOutput(st, name))
      return StorageFailure(st);
    Send(QVNetMsgDownloadRecordPercent, 1, index);
    st.progress.Reported(1, QvClockNowMs());
  }
  // After a break the device sends again from before the last key frame:
  // what was written already is not written twice.
  if (head.Time <= st.lastWrittenUs) return LoopEnd::Continue;
  if (st.output.Write(frame, frameBytes) < 0) return StorageFailure(st);
  if (head.FrameType == kQVFrameI || head.FrameType == kQVFrameV) st.lastKeyUs = head.Time;
  st.lastWrittenUs = head.Time;
  st.bytesReceived += frameBytes;
  st.bytesInFile += frameBytes;
  const uint64_t base = m_mode == Mode::ByTime ? m_totalBytes : st.expectedBytes;
  const int percent = st.progress.Due(st.bytesReceived, base, QvClockNowMs());
  if (percent >= 0) Send(QVNetMsgDownloadRecordPercent, static_cast<uint32_t>(percent), index);
  return LoopEnd::Continue;
}

}  // namespace qvnet
