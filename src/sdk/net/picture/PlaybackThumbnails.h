// Playback thumbnails: the object behind a QVNetThumbnailsHandle. One small
// picture per recording of a record search (48-byte items), for the time
// line of remote playback. The receive task queues each answer (and its
// picture); a second task, the decode task, writes the picture files and
// calls back with a ThumbnailsDecode per item, then once with null.
#pragma once

#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "sdk/base/SysEvent.h"
#include "sdk/net/QVNet.h"
#include "sdk/net/picture/ThumbnailSession.h"

namespace qvnet {

class CThumbnailsConn final : public ThumbnailSession {
 public:
  // Null when the items, the callback or the folder are missing or unusable
  // (CopyThumbnailItems), or the folder cannot be created.
  static std::unique_ptr<CThumbnailsConn> Create(DevConnection& connection, const QVNetThumbnailsParam& param);
  ~CThumbnailsConn() override;  // stops

  // Starts both tasks; false (nothing running) when either cannot start.
  bool Start();
  // Ends both tasks, then frees what is still queued. Not from the callback.
  void Stop();

 private:
  // One queued answer, with its picture (header and payload) when there is
  // one; a null entry marks the end.
  struct Entry {
    ThumbnailAnswer answer;
    std::vector<uint8_t> frame;
  };

  CThumbnailsConn(DevConnection& connection, std::vector<uint8_t> slots, std::string folder,
                  QVNetThumbnailsCallback callback, void* user);

  static long DecodeFun(void* self);
  void DecodeTask();
  void Decode(const Entry& entry);
  void Queue(std::unique_ptr<Entry> entry);

  void OnNoPicture(const ThumbnailAnswer& answer) override;
  void OnPicture(const ThumbnailAnswer& answer, const uint8_t* frame) override;
  void OnFinished() override;
  bool EndMarkEndsSession() const override { return false; }

  const QVNetThumbnailsCallback m_callback;
  void* const m_user;
  std::mutex m_queueLock;
  std::deque<std::unique_ptr<Entry>> m_queue;
  CSysEvent m_decodeWake;   // automatic reset
  CSysEvent m_decodeEnded;  // manual reset
  bool m_decodeStarted = false;
};

inline CThumbnailsConn* CThumbnailsConnFromHandle(QVNetThumbnailsHandle handle) {
  return reinterpret_cast<CThumbnailsConn*>(handle);
}
inline QVNetThumbnailsHandle HandleOfCThumbnailsConn(CThumbnailsConn* session) {
  return reinterpret_cast<QVNetThumbnailsHandle>(session);
}

}  // namespace qvnet
