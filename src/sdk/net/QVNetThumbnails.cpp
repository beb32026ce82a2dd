// The C entry points of the playback and channel thumbnail sessions.
#include "sdk/net/QVNet.h"
#include "sdk/net/picture/ChannelThumbnails.h"
#include "sdk/net/picture/PlaybackThumbnails.h"

using namespace qvnet;

extern "C" {

// The returned handle owns the session until it is passed to QVNetStopGetPlaybackThumbnails; null
// means there is nothing to stop.
QVNetThumbnailsHandle QVNetStartGetPlaybackThumbnails(QVNetConnHandle conn, const QVNetThumbnailsParam* param) {
  if (conn == nullptr || param == nullptr) return nullptr;
  std::unique_ptr<CThumbnailsConn> session = CThumbnailsConn::Create(*DevConnectionFromHandle(conn), *param);
  // On failure the unique_ptr destroys the session on return.
  if (!session || !session->Start()) return nullptr;
  return HandleOfCThumbnailsConn(session.release());
}

// Takes the handle's address so it can be nulled, which makes a second stop through the same
// variable a no-op; other copies of the handle dangle.
void QVNetStopGetPlaybackThumbnails(QVNetThumbnailsHandle* handle) {
  if (handle == nullptr || *handle == nullptr) return;
  CThumbnailsConn* session = CThumbnailsConnFromHandle(*handle);
  session->Stop();
  delete session;
  *handle = nullptr;
}

QVNetChannelThumbnailsHandle QVNetStartGetChannelThumbnails(QVNetConnHandle conn, const QVNetThumbnailsParam* param) {
  if (conn == nullptr || param == nullptr) return nullptr;
  std::unique_ptr<CChannelThumbnailsConn> session =
      CChannelThumbnailsConn::Create(*DevConnectionFromHandle(conn), *param);
  if (!session || !session->Start()) return nullptr;
  // Ownership is given up just after Start has succeeded, so the session outlives this call.
  return HandleOfCChannelThumbnailsConn(session.release());
}

void QVNetStopGetChannelThumbnails(QVNetChannelThumbnailsHandle* handle) {
  if (handle == nullptr || *handle == nullptr) return;
  CChannelThumbnailsConn* session = CChannelThumbnailsConnFromHandle(*handle);
  // Stop runs before delete, while the session object is still whole.
  session->Stop();
  delete session;
  *handle = nullptr;
}

}  // extern "C"
