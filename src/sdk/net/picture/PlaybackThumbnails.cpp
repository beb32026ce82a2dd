/*
 * Passes the answers read by the receive task through a locked queue to a decode task, which
 * writes the files and makes the callbacks, so slow disks or callbacks do not hold up the socket.
 * The receive hooks copy each answer into an entry and wake the decode task. A null entry queued
 * last leads to the closing null callback. Stop ends the receive task first and the decode task
 * second.
 */
#include "sdk/net/picture/PlaybackThumbnails.h"

#include <cstring>

#include "sdk/net/picture/PictureFiles.h"

namespace qvnet {

// Decode hands the raw answer record to the callback as this struct, so the two sizes must agree.
static_assert(sizeof(QVNetPlaybackThumbnailAnswer) == kMaxThumbnailAnswerBytes, "playback answers are 112 bytes");

std::unique_ptr<CThumbnailsConn> CThumbnailsConn::Create(DevConnection& connection,
                                                         const QVNetThumbnailsParam& param) {
  std::vector<uint8_t> slots;
  std::string folder;
  // The folder comes last in the checks, so unusable items or a missing callback leave no new
  // folder behind.
  if (param.playbackCallback == nullptr ||
      !CopyThumbnailItems(kPlaybackThumbnails, param.list_param, param.list_param_size, slots) ||
      !PreparePictureFolder(param.folder, folder))
    return nullptr;
  return std::unique_ptr<CThumbnailsConn>(
      new CThumbnailsConn(connection, std::move(slots), std::move(folder), param.playbackCallback, param.user));
}

CThumbnailsConn::CThumbnailsConn(DevConnection& connection, std::vector<uint8_t> slots, std::string folder,
                                 QVNetThumbnailsCallback callback, void* user)
    : ThumbnailSession(connection, kPlaybackThumbnails, std::move(slots), std::move(folder)),
      m_callback(callback),
      m_user(user) {
  m_decodeWake.Init(false, false);
  m_decodeEnded.Init(true, false);
}

// Stopping has to happen here, while the queue and the overrides the tasks use still exist; the
// base class destructor would be too late.
CThumbnailsConn::~CThumbnailsConn() { Stop(); }

bool CThumbnailsConn::Start() {
  // The decode task first: it calls nobody back until the receive task has
  // queued something, so a failure to start the receive task can still be
  // undone without a word to the caller.
  if (sl_task_add(&CThumbnailsConn::DecodeFun, this) != 0) return false;
  m_decodeStarted = true;
  if (!m_task.Start([this] { RecvFun(); })) {
    Stop();
    return false;
  }
  return true;
}

void CThumbnailsConn::Stop() {
  // Once this returns nothing more is queued and running is clear, which is what makes the decode
  // task leave at its next wake-up. Entries still queued are dropped without a callback, the
  // closing null one included.
  m_task.Stop();
  if (m_decodeStarted) {
    m_decodeWake.Set();
    m_decodeEnded.Wait(CSysEvent::kWaitForever);
    m_decodeStarted = false;
  }
  std::lock_guard<std::mutex> lock(m_queueLock);
  m_queue.clear();
}

long CThumbnailsConn::DecodeFun(void* self) {
  auto* session = static_cast<CThumbnailsConn*>(self);
  session->DecodeTask();
  // Must stay the last use of the session: Stop returns after it and the session may then be
  // freed.
  session->m_decodeEnded.Set();
  return 0;
}

void CThumbnailsConn::Queue(std::unique_ptr<Entry> entry) {
  {
    std::lock_guard<std::mutex> lock(m_queueLock);
    m_queue.push_back(std::move(entry));
  }
  m_decodeWake.Set();
}

void CThumbnailsConn::OnNoPicture(const ThumbnailAnswer& answer) {
  auto entry = std::make_unique<Entry>();
  entry->answer = answer;
  Queue(std::move(entry));
}

void CThumbnailsConn::OnPicture(const ThumbnailAnswer& answer, const uint8_t* frame) {
  auto entry = std::make_unique<Entry>();
  entry->answer = answer;
  // The frame belongs to the receiver's assembler, so the decode task needs its own copy.
  // PictureMatchesAnswer has already checked that the frame holds this many bytes.
  entry->frame.assign(frame, frame + answer.pictureBytes);
  Queue(std::move(entry));
}

void CThumbnailsConn::OnFinished() { Queue(nullptr); }

void CThumbnailsConn::DecodeTask() {
  // The decode task is started before running is set, so it waits for its
  // first wake-up before it looks at the flag.
  for (;;) {
    m_decodeWake.Wait(CSysEvent::kWaitForever);
    // The wake event resets itself and several Set calls may count as one, so each wake-up empties
    // the whole queue.
    for (;;) {
      std::unique_ptr<Entry> entry;
      {
        std::lock_guard<std::mutex> lock(m_queueLock);
        // Running stays set when the receive task ends by itself, as only Stop clears it, so the
        // remaining entries are still delivered then.
        if (!m_task.Running() || m_queue.empty()) break;
        entry = std::move(m_queue.front());
        m_queue.pop_front();
      }
      if (!entry) {
        m_callback(nullptr, m_user);
        return;
      }
      Decode(*entry);
    }
    if (!m_task.Running()) return;
  }
}

void CThumbnailsConn::Decode(const Entry& entry) {
  // The result points into the entry and the local path, so its pointers hold only during the
  // callback.
  ThumbnailsDecode result{};
  result.answer = reinterpret_cast<const QVNetPlaybackThumbnailAnswer*>(entry.answer.record);
  std::string path;
  if (entry.frame.empty()) {
    result.result = QVNetThumbNoPicture;
  } else {
    result.frame = entry.frame.data();
    const uint8_t format = entry.answer.format;
    if (format == kThumbnailJpeg || format == kThumbnailPng) {
      result.result = WritePicture(format == kThumbnailPng, entry.frame.data(), path);
      if (result.result != QVNetThumbWriteFailed) result.path = path.c_str();
    } else {
      result.result = QVNetThumbUnknownFormat;
    }
  }
  m_callback(&result, m_user);
}

}  // namespace qvnet
