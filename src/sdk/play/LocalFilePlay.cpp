/*
 * Feeds record files into the stream pipeline. StartPlay posts a read task that moves records from
 * m_source to InputNetFrame until the queue is high; GetFrame posts it again once the queue has
 * run low. StopPlay waits for that task before it stops the pipeline, and the seeks depend on this
 * by going through Restart. Conversion reads through the same m_source on its own task, so
 * starting one replaces the open file and finishing one closes it.
 */
#include "sdk/play/LocalFilePlay.h"

#include <algorithm>
#include <cstring>

#include "libyuv/convert_argb.h"
#include "sdk/base/FrameHeadUtil.h"
#include "sdk/base/TaskPool.h"
#include "sdk/play/decoder/VideoDecodeWrapper.h"
#include "sdk/play/record/RecordFileFactory.h"

CLocalFilePlay::CLocalFilePlay() {
  Configure(QVPLAY_KIND_LOCAL_FILE, false, kLocalFileQueueLimit);
  m_convertDone.Init(true, true);
}

CLocalFilePlay::~CLocalFilePlay() {
  // The conversion and the reader use this object: both end first.
  PlayConvertFileStop();
  // Called here because a base destructor would no longer reach this class's StopPlay, and nothing
  // would wait for the reader.
  StopPlay();
  ClosePlayFile();
}

// ---- files ---------------------------------------------------------------------------

int CLocalFilePlay::GetKeyFrameCount() {
  std::lock_guard<std::mutex> lock(m_fileMutex);
  return m_source.File() ? m_source.File()->GetKeyFrameCount() : 0;
}

int CLocalFilePlay::GetPlayFileTimeRange(uint64_t& begin, uint64_t& end) {
  std::lock_guard<std::mutex> lock(m_fileMutex);
  return m_source.File() ? m_source.File()->GetTimeRange(&begin, &end) : -1;
}

// ---- play and the read task --------------------------------------------------------------

int CLocalFilePlay::StartPlay() {
  if (IsPlaying()) return 0;
  // The pipeline starts before the reader is posted, because ReadFrames ends at once while
  // IsPlaying() is false.
  CNetStreamPlay::StartPlay();
  std::lock_guard<std::mutex> lock(m_readerMutex);
  StartReaderWithoutLock();
  return 0;
}

void CLocalFilePlay::StartReaderWithoutLock() {
  if (m_readerRunning) return;
  m_readerRunning = true;
  // If posting fails the flag is taken back; otherwise StopPlay would wait for a reader that never
  // ends.
  if (sl_task_add(&CLocalFilePlay::ReadWorkItem, this) != 0) m_readerRunning = false;
}

int CLocalFilePlay::StopPlay() {
  if (!IsPlaying()) return 0;
  // The reader ends first, so that no frame of the old position is queued
  // after the pipeline has been cleared.
  m_stopReading = true;
  {
    // m_stopReading is already set when the mutex is taken, and GetFrame tests it under the same
    // mutex, so GetFrame cannot post a new reader once this wait is over.
    std::unique_lock<std::mutex> lock(m_readerMutex);
    m_readerEnded.wait(lock, [this] { return !m_readerRunning; });
  }
  CNetStreamPlay::StopPlay();
  m_stopReading = false;
  return 0;
}

int CLocalFilePlay::GetFrame(QVFrameBlock& out) {
  const int rc = CNetStreamPlay::GetFrame(out);
  // Drained from above 4/5 to below 2/5 of the limit: read the next burst.
  if (QueueLowAfterHighWithoutLock()) {
    std::lock_guard<std::mutex> lock(m_readerMutex);
    if (IsPlaying() && !m_stopReading) StartReaderWithoutLock();
  }
  return rc;
}

long CLocalFilePlay::ReadWorkItem(void* self) {
  static_cast<CLocalFilePlay*>(self)->ReadFrames();
  return 0;
}

void CLocalFilePlay::ReadFrames() {
  std::vector<uint8_t> frame;
  for (;;) {
    if (!IsPlaying() || m_stopReading) break;
    bool ended = false;
    {
      std::lock_guard<std::mutex> lock(m_fileMutex);
      if (!m_source.File()) break;
      uint32_t size = 0;
      int rc = m_source.ReadNext(&size);
      // The end of a file (or a damaged record) goes on with the next file
      // of the list that opens.
      while (rc != kRecordOk && m_source.OpenNextInList() == 0) rc = m_source.ReadNext(&size);
      // Copied under the file mutex because the next read overwrites the source's buffer; the
      // frame can then be queued without holding the file.
      if (rc == kRecordOk)
        frame.assign(m_source.Frame(), m_source.Frame() + size);
      else
        ended = true;
    }
    if (ended) {
      InputNetFrame(nullptr, 0);
      break;
    }
    // Queued in any case; "high" ends this burst until GetFrame restarts it.
    if (InputNetFrame(frame.data(), static_cast<int>(frame.size())) == -1) break;
  }
  // The flag is cleared and the waiter notified under the mutex, so StopPlay, and a destructor
  // behind it, cannot go on while the condition variable is still in use here.
  std::lock_guard<std::mutex> lock(m_readerMutex);
  m_readerRunning = false;
  m_readerEnded.notify_all();
}

// ---- seeking -------------------------------------------------------------------------------

bool CLocalFilePlay::HasFile() {
  std::lock_guard<std::mutex> lock(m_fileMutex);
  return m_source.File() != nullptr;
}

void CLocalFilePlay::Restart(const std::function<bool(CLocalFileSource&)>& move) {
  const PlayModeState mode = SavePlayModeState();
  const StreamSoundState sound = SaveSoundState();
  StopPlay();
  bool start;
  {
    // Locked only after StopPlay has returned: the reader needs this mutex to finish its round,
    // and StopPlay waits for the reader, so holding it earlier would block both.
    std::lock_guard<std::mutex> lock(m_fileMutex);
    start = move(m_source);
  }
  if (!start) return;
  StartPlay();
  RestorePlayModeState(mode);
  RestoreSoundState(sound);
}

int CLocalFilePlay::SetCurPlayedTime(uint64_t time) {
  // Checked first so that a seek without a file does not interrupt anything. The function below
  // tests File() again, as the file can be closed in between.
  if (!HasFile()) return -1;
  // A failed seek plays on from where the file is.
  Restart([&](CLocalFileSource& source) {
    if (source.File()) source.File()->SeekByTime(time);
    return true;
  });
  return 0;
}

int CLocalFilePlay::SetCurPlayedTimeEx(uint64_t time) {
  size_t listSize;
  {
    std::lock_guard<std::mutex> lock(m_fileMutex);
    listSize = m_source.ListSize();
  }
  if (listSize < 2) return SetCurPlayedTime(time);
  Restart([&](CLocalFileSource& source) {
    uint64_t begin = 0;
    // No entry ends after the time: the instance stays stopped, without a file.
    if (source.OpenListEntryFor(time, &begin) != 0) return false;
    // A time in a gap between files moves to the start of the next one. With entries 100 to 200
    // and 300 to 400, time 250 opens the second and seeks to 300, while time 350 seeks to 350.
    source.File()->SeekByTime(time > begin ? time : begin);
    return true;
  });
  return 0;
}

int CLocalFilePlay::SeekByKeyFrameIndex(int index) {
  if (!HasFile()) return -1;
  // AVI cannot: the position stays.
  Restart([&](CLocalFileSource& source) {
    if (source.File()) source.File()->SeekByKeyFrameIndex(index);
    return true;
  });
  return 0;
}

// ---- pictures from the file ---------------------------------------------------------------------

int CLocalFilePlay::GetPosImage(uint64_t time, const char* picturePath, IMAGE_INFO* info) {
  // One destination is needed; when both are given, info is used and the path is ignored.
  if (info == nullptr && (picturePath == nullptr || *picturePath == '\0')) return -1;
  std::vector<uint8_t> frame;
  {
    std::lock_guard<std::mutex> lock(m_fileMutex);
    CBaseRecordFile* file = m_source.File();
    uint32_t size = 0;
    if (!file || file->SeekByTime(time) != 0 || file->ReadNextFrame(frame, &size) != kRecordOk) return -1;
    // Decoders may read past the end: zeros there.
    frame.resize(size + QVFrameBlock::kPadding);
    std::fill(frame.begin() + size, frame.end(), 0);
  }
  CVideoDecodeWrapper decoder;
  QVDecFrame picture{};
  if (decoder.DecodePictureNow(reinterpret_cast<const QVFrameHead*>(frame.data()), &picture) != 0) return -1;
  if (info == nullptr) {
    const QVCaptureParam param{kQvCaptureFile, const_cast<char*>(picturePath), nullptr, 0, 0};
    return QvSaveDecodedPicture(&picture, param) ? 0 : -1;
  }
  if (info->requestBuffer == nullptr || info->ready == nullptr) return -1;
  QVPlayImageBuffer* buffer = info->requestBuffer(picture.width, picture.height, info->requestUser);
  if (buffer == nullptr || buffer->argb == nullptr) return -1;
  // A null pV means that U and V lie interleaved in pU (NV12). Rows are written without gaps at 4
  // bytes per pixel, so the caller's buffer for a 1920 x 1080 picture must hold 7680 * 1080 =
  // 8294400 bytes.
  const int rc = picture.pV ? libyuv::I420ToARGB(picture.pY, picture.yStride, picture.pU, picture.uvStride, picture.pV,
                                                 picture.uvStride, buffer->argb, picture.width * 4, picture.width,
                                                 picture.height)
                            : libyuv::NV12ToARGB(picture.pY, picture.yStride, picture.pU, picture.uvStride, buffer->argb,
                                                 picture.width * 4, picture.width, picture.height);
  if (rc != 0) return -1;
  info->ready(buffer->token, info->value, 0, info->readyUser);
  return 0;
}

int CLocalFilePlay::CreatePicbylocalFile(const QVFILE_INFOEx* info) {
  if (info == nullptr || info->filePath == nullptr) return -1;
  // Opens in the instance's own source: a file or list opened before is replaced, and no file is
  // open afterwards.
  if (OpenPlayFile(info->filePath, nullptr) != 0) return -1;
  uint64_t start = 0, end = 0;
  int rc = GetPlayFileTimeRange(start, end);
  if (rc == 0) rc = GetPosImage(start, info->picturePath, nullptr);
  ClosePlayFile();
  return rc == 0 ? 0 : -1;
}

// ---- file information ------------------------------------------------------------------------

int CLocalFilePlay::GetFileInfo(QVPlayGetFileInfoParam* param) {
  if (param == nullptr) return -1;
  param->path[sizeof param->path - 1] = '\0';
  std::unique_ptr<CBaseRecordFile> file = CreateRecordFileForName(param->path);
  if (!file) return -1;
  // Protected private files are read like ordinary ones here.
  const int rc = file->Open(param->path, true, nullptr, false, nullptr);
  if (rc != kRecordOk) return rc;
  file->GetTimeRange(&param->startTime, &param->endTime);
  const backupspecialinfo_t* back = file->BackInfo();
  param->channel = back ? back->Channel : 0;
  if (back)
    std::memcpy(param->creator, back->CreatorData, sizeof param->creator);
  else
    std::memset(param->creator, 0, sizeof param->creator);
  return 0;
}

// ---- conversion ---------------------------------------------------------------------------------

int CLocalFilePlay::PlayConvertFileStart(const char* source, const char* target, void* user,
                                         QVPlayConvertCallback callback) {
  if (!source || !*source || !target || !*target || !callback) return -1;
  // One conversion at a time: the caller stops a running one first.
  if (m_convertTarget) return -1;
  if (OpenPlayFile(source, nullptr) != 0) return -1;
  std::unique_ptr<CBaseRecordFile> out = CreateRecordFileForName(target);
  if (!out || out->Open(target, false, nullptr, true, nullptr) != kRecordOk) {
    ClosePlayFile();
    return -1;
  }
  m_convertTarget = std::move(out);
  m_convertCallback = callback;
  m_convertUser = user;
  m_convertStop = false;
  // Reset before the task is posted: done later, it could wipe out the Set of a quick conversion
  // and leave PlayConvertFileStop waiting forever.
  m_convertDone.Reset();
  if (sl_task_add(&CLocalFilePlay::ConvertWorkItem, this) != 0) {
    m_convertTarget.reset();
    m_convertDone.Set();
    ClosePlayFile();
    return -1;
  }
  return 0;
}

int CLocalFilePlay::PlayConvertFileStop() {
  if (!m_convertTarget) return 0;
  m_convertStop = true;
  m_convertDone.Wait(CSysEvent::kWaitForever);
  // The target stays set after a conversion has finished by itself, so this call is needed then
  // too before PlayConvertFileStart accepts another.
  m_convertTarget.reset();
  return 0;
}

long CLocalFilePlay::ConvertWorkItem(void* self) {
  static_cast<CLocalFilePlay*>(self)->Convert();
  return 0;
}

void CLocalFilePlay::Convert() {
  uint64_t start = 0, end = 0;
  {
    std::lock_guard<std::mutex> lock(m_fileMutex);
    if (m_source.File()) m_source.File()->GetTimeRange(&start, &end);
  }
  // One tenth of the time range, at least 1 so that the division below is valid. For 1000 to 3000
  // the step is 200, and a frame at 1650 gives k = 3, reported as 30.
  const uint64_t step = end > start && end - start >= 10 ? (end - start) / 10 : 1;
  std::vector<uint8_t> frame;
  uint64_t nextReport = 1;
  bool failed = false;
  while (!m_convertStop) {
    uint32_t size = 0;
    int rc;
    {
      std::lock_guard<std::mutex> lock(m_fileMutex);
      rc = m_source.File() ? m_source.File()->ReadNextFrame(frame, &size) : kRecordFailed;
    }
    if (rc != kRecordOk) break;
    QVFrameHead head;
    std::memcpy(&head, frame.data(), sizeof head);
    // The private format reads records with their padding; the target takes
    // the frame itself.
    uint32_t length = static_cast<uint32_t>(QVFrameTotalBytes(head));
    if (length > size) break;
    if (m_convertTarget->WriteFrame(frame.data(), &length) == kRecordFailed) {
      failed = true;
      break;
    }
    // Frames before the start (a reference frame, early sound) count as 0;
    // 100 is kept for the end.
    const uint64_t k = head.Time > start ? (head.Time - start) / step : 0;
    if (k >= nextReport && k < 10) {
      // Tenths that were jumped over are not made up: after 10, a frame with k = 4 reports 40 and
      // the next report is 50 or more.
      m_convertCallback(static_cast<int>(k * 10), m_convertUser);
      nextReport = k + 1;
    }
  }
  // Completing the target (index, movie box) can fail as well.
  if (m_convertTarget->Close() != kRecordOk) failed = true;
  // A stopped conversion gets no closing call.
  if (!m_convertStop) m_convertCallback(failed ? -1 : 100, m_convertUser);
  ClosePlayFile();
  m_convertDone.Set();
}
