// Stream play instance: recording the stream into record files, snapshots
// of the current picture, thumbnail delivery and the picture callback.
#include <algorithm>
#include <chrono>

#include "sdk/base/FrameHeadUtil.h"
#include "sdk/play/NetStreamPlay.h"

// ---- recording ---------------------------------------------------------------------

void CNetStreamPlay::RecordWithoutLock(const uint8_t* frame, size_t length) {
  // The caller holds m_frameMutex. m_keptKey is the last key frame Decode has finished with,
  // stored under the same mutex. What the recorder leaves to be done later gathers in
  // m_recordWork, to be run once the lock is released.
  m_recorder.Record(frame, length, m_keptKey, m_recordWork);
}

// Called with m_frameMutex released, since file work can be slow. The files are dealt with first,
// so the messages go out only after that work has run.
void CNetStreamPlay::RunRecordWork(RecordWork& work) {
  if (work.Empty()) return;
  work.RunFileWork();
  SendMessages(work.codes);
  if (work.crossedDay) m_messages.SendCrossDay();
  // Emptied so that a second call with the same object returns at the first check instead of
  // repeating files and messages.
  work = RecordWork();
}

bool CNetStreamPlay::Recording() {
  std::lock_guard<std::mutex> lock(m_frameMutex);
  return m_recorder.Recording();
}

int CNetStreamPlay::StartRecording(const std::function<int(CStreamRecorder&)>& start) {
  RecordWork work;
  int rc;
  {
    std::lock_guard<std::mutex> lock(m_frameMutex);
    // Read before start runs, because start changes the answer. A call made while a recording is
    // already running must not feed the queue again: those frames went into it when they arrived.
    const bool wasRecording = m_recorder.Recording();
    rc = start(m_recorder);
    if (rc == 0 && !wasRecording && !m_recorder.AtDecoder()) {
      // The frames queued already belong to the recording, up to an end.
      for (const QVFrameBlock& block : m_frames.Entries()) {
        // With three frames, an end marker and two more frames queued, only the first three are
        // recorded here.
        if (block.IsEndMarker()) break;
        RecordWithoutLock(block.Bytes(), block.Length());
      }
    }
    // Taken even when start failed, so that anything the attempt left behind is still carried out
    // and reported.
    work = TakeRecordWorkWithoutLock();
  }
  RunRecordWork(work);
  return rc;
}

int CNetStreamPlay::StartlocalrecordFile(const QVFILE_INFO* info) {
  if (info == nullptr) return -1;
  return StartRecording([&](CStreamRecorder& recorder) { return recorder.Start(*info); });
}

int CNetStreamPlay::StartlocalrecordFileEx(const QVFILE_INFO_EX* info) {
  if (info == nullptr) return -1;
  return StartRecording([&](CStreamRecorder& recorder) { return recorder.StartEx(*info); });
}

int CNetStreamPlay::StopLocalRecord(uint64_t& begin, uint64_t& end) {
  // Declared outside the locked block so that the file outlives it and is handed to the retired
  // list without the lock.
  std::unique_ptr<CBaseRecordFile> file;
  RecordWork work;
  {
    std::lock_guard<std::mutex> lock(m_frameMutex);
    // Nothing shows what waits in the queue (not playing, or no window):
    // it went into this recording and must not go into the next one too.
    if (m_recorder.Recording() && (!m_playing || !HasOutput())) m_frames.Clear();
    file = m_recorder.Stop(begin, end);
    work = TakeRecordWorkWithoutLock();
  }
  // Completing the file (index, movie box) may take a while: not under the lock.
  if (file) work.retired.push_back(std::move(file));
  RunRecordWork(work);
  return 0;
}

int CNetStreamPlay::SwitchRecordFile(const char* path, int value) {
  std::lock_guard<std::mutex> lock(m_frameMutex);
  return m_recorder.Switch(path, value);
}

int CNetStreamPlay::GetPlayFileTimeRange(uint64_t& begin, uint64_t& end) {
  std::lock_guard<std::mutex> lock(m_frameMutex);
  m_recorder.TimeRange(begin, end);
  return -1;
}

// ---- snapshots -------------------------------------------------------------------------

int CNetStreamPlay::SaveCurrentPicture(const QVCaptureParam& param) {
  {
    std::lock_guard<std::mutex> lock(m_frameMutex);
    // m_hasDecoded is set by QueueDecoded, also for pictures that went to a thumbnail callback, so
    // passing this check does not promise a picture to copy; the null test below covers that.
    if (!m_playing || !m_hasDecoded) return -1;
  }
  bool outOfMemory = false;
  // A copy of its own lets rendering replace the current picture while this one is being encoded.
  QVPicturePtr copy = m_shown.CopyCurrentDecoded(&outOfMemory);
  if (copy == nullptr) {
    // While s_lack_resource is not zero, QueueDecoded drops each new picture, so this counter is
    // raised for a real memory shortage only, not for a missing picture.
    if (outOfMemory) ++s_lack_resource;
    return -1;
  }
  QVCaptureParam delivery = param;
  // Both callers below pass 0 as the time; the picture's own time takes its place.
  delivery.time = copy->head.Time;
  // Encoded on the caller's thread, outside every lock of the instance.
  return QvSaveDecodedPicture(&copy->dec, delivery) ? 0 : -1;
}

int CNetStreamPlay::CapturePicture(const char* path) {
  if (path == nullptr || *path == '\0') return -1;
  return SaveCurrentPicture({kQvCaptureFile, const_cast<char*>(path), nullptr, 0, 0});
}

int CNetStreamPlay::CapturePictureBuf(QVPlayCaptureBufCallback callback, void* user, int format) {
  if (callback == nullptr) return -1;
  // The callback travels in the same untyped target field that holds the path for a file capture;
  // the kind in front tells which one it is.
  return SaveCurrentPicture({kQvCaptureBuffer, reinterpret_cast<void*>(callback), user, format, 0});
}

// ---- thumbnails and the picture callback ---------------------------------------------------

int CNetStreamPlay::SetCapturePictureCallback(QVPlayCapturePictureCallback callback, void* user, int value) {
  // The three values change together, so DeliverThumbnail cannot pair a new callback with an old
  // user pointer. A null callback ends the delivery, and decoded pictures are queued for showing
  // again.
  std::lock_guard<std::mutex> lock(m_captureMutex);
  m_captureCallback = callback;
  m_captureUser = user;
  m_captureValue = value;
  return 0;
}

// True means the picture was taken: QueueDecoded then releases it and queues nothing. The result
// of the save does not change that.
bool CNetStreamPlay::DeliverThumbnail(const QVDecFrame& picture, uint64_t time) {
  QVCaptureParam param{kQvCapturePicture, nullptr, nullptr, 0, time};
  {
    // Held only to copy the settings, so a setter does not wait for the picture to be encoded.
    std::lock_guard<std::mutex> lock(m_captureMutex);
    if (m_captureCallback == nullptr) return false;
    param.target = reinterpret_cast<void*>(m_captureCallback);
    param.user = m_captureUser;
    param.value = m_captureValue;
  }
  QvSaveDecodedPicture(&picture, param);
  return true;
}

int CNetStreamPlay::RegisterPictureCallback(const PictureCallbackParam* param) {
  // Null removes the still picture and leaves the registered callback as it is.
  if (param == nullptr) {
    m_shown.SetStill(nullptr);
    return 0;
  }
  m_pictureCallback.Register(param->callback, param->user);
  // Stays null without picture data, and SetStill then drops an earlier still picture.
  QVPicturePtr still;
  if (param->stillPicture != nullptr && param->stillPictureSize > 0)
    still = QvPictureFromBmp(param->stillPicture, static_cast<size_t>(param->stillPictureSize));
  m_shown.SetStill(std::move(still));
  return 0;
}

void CNetStreamPlay::ShowPicture(QVPicture& picture) {
  const auto start = std::chrono::steady_clock::now();
  if (m_pictureCallback.Registered())
    m_pictureCallback.Deliver(picture);
  else
    m_output.Show(picture);
  const auto us = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start);
  // Capped one below kShowUnknownUs, so a very slow draw is not mistaken for "not measured yet" by
  // DueRenderDraws. Relaxed order is enough because no other data is published through this value.
  m_lastShowUs.store(static_cast<uint32_t>(std::min<int64_t>(us.count(), kShowUnknownUs - 1)),
                     std::memory_order_relaxed);
}

void CNetStreamPlay::RefreshPicture(QVPicture& picture) {
  // A picture callback has the picture already; it is not sent again.
  if (!m_pictureCallback.Registered()) m_output.Refresh(picture);
}
