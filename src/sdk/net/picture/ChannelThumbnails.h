// Channel thumbnails: the object behind a QVNetChannelThumbnailsHandle. One
// snapshot per channel request (56-byte items); its one task receives,
// writes each picture file and calls back with the result, then once with
// null. The device's end mark ends the session.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "sdk/net/QVNet.h"
#include "sdk/net/picture/ThumbnailSession.h"

namespace qvnet {

class CChannelThumbnailsConn final : public ThumbnailSession {
 public:
  // Null as for playback thumbnails (CThumbnailsConn::Create).
  static std::unique_ptr<CChannelThumbnailsConn> Create(DevConnection& connection, const QVNetThumbnailsParam& param);
  ~CChannelThumbnailsConn() override;  // stops

  bool Start();
  // Returns once the task has ended. Not from the callback.
  void Stop();

 private:
  CChannelThumbnailsConn(DevConnection& connection, std::vector<uint8_t> slots, std::string folder,
                         QVNetChannelThumbnailCallback callback, void* user);

  void Deliver(const ThumbnailAnswer& answer, uint32_t result, const std::string& path);

  void OnNoPicture(const ThumbnailAnswer& answer) override;
  void OnPicture(const ThumbnailAnswer& answer, const uint8_t* frame) override;
  void OnFinished() override;
  bool EndMarkEndsSession() const override { return true; }

  const QVNetChannelThumbnailCallback m_callback;
  void* const m_user;
};

inline CChannelThumbnailsConn* CChannelThumbnailsConnFromHandle(QVNetChannelThumbnailsHandle handle) {
  return reinterpret_cast<CChannelThumbnailsConn*>(handle);
}
inline QVNetChannelThumbnailsHandle HandleOfCChannelThumbnailsConn(CChannelThumbnailsConn* session) {
  return reinterpret_cast<QVNetChannelThumbnailsHandle>(session);
}

}  // namespace qvnet
