/*
 * Turns the events of a ThumbnailSession into calls of a channel callback. Create checks and
 * copies the caller's parameters, Start runs RecvFun on the task, and the overridden hooks pass
 * each answer through Deliver, with a null result from OnFinished at the end. Callbacks are made
 * only while the task is running.
 */
#include "sdk/net/picture/ChannelThumbnails.h"

#include "sdk/net/picture/PictureFiles.h"

namespace qvnet {

// Deliver casts the raw answer record to this struct, so the two layouts must keep the same size.
static_assert(sizeof(QVNetChannelThumbnailAnswer) == 40, "channel answers are 40 bytes");

std::unique_ptr<CChannelThumbnailsConn> CChannelThumbnailsConn::Create(DevConnection& connection,
                                                                       const QVNetThumbnailsParam& param) {
  std::vector<uint8_t> slots;
  std::string folder;
  // The checks run in this order, so the folder is prepared only for a request that has a callback
  // and usable items.
  if (param.channelCallback == nullptr ||
      !CopyThumbnailItems(kChannelThumbnails, param.list_param, param.list_param_size, slots) ||
      !PreparePictureFolder(param.folder, folder))
    return nullptr;
  return std::unique_ptr<CChannelThumbnailsConn>(new CChannelThumbnailsConn(
      connection, std::move(slots), std::move(folder), param.channelCallback, param.user));
}

CChannelThumbnailsConn::CChannelThumbnailsConn(DevConnection& connection, std::vector<uint8_t> slots,
                                               std::string folder, QVNetChannelThumbnailCallback callback,
                                               void* user)
    : ThumbnailSession(connection, kChannelThumbnails, std::move(slots), std::move(folder)),
      m_callback(callback),
      m_user(user) {}

// Stopping must happen here and not only in the base class: the task uses the overrides and
// m_callback, which are gone once this destructor has finished.
CChannelThumbnailsConn::~CChannelThumbnailsConn() { Stop(); }

bool CChannelThumbnailsConn::Start() {
  return m_task.Start([this] { RecvFun(); });
}

void CChannelThumbnailsConn::Stop() { m_task.Stop(); }

void CChannelThumbnailsConn::Deliver(const ThumbnailAnswer& answer, uint32_t result, const std::string& path) {
  if (!m_task.Running()) return;
  QVNetChannelThumbnailResult out{};
  out.answer = reinterpret_cast<const QVNetChannelThumbnailAnswer*>(answer.record);
  out.result = result;
  // An empty path leaves out.path null. Otherwise it points into the caller's local string, valid
  // only during the callback.
  if (!path.empty()) out.path = path.c_str();
  m_callback(&out, m_user);
}

void CChannelThumbnailsConn::OnNoPicture(const ThumbnailAnswer& answer) {
  Deliver(answer, QVNetThumbNoPicture, std::string());
}

void CChannelThumbnailsConn::OnPicture(const ThumbnailAnswer& answer, const uint8_t* frame) {
  std::string path;
  const uint32_t result = WritePicture(answer.format == kThumbnailPng, frame, path);
  // After a failed write the path is dropped, so the callback is not given the name of a file that
  // was not written.
  Deliver(answer, result, result == QVNetThumbWriteFailed ? std::string() : path);
}

void CChannelThumbnailsConn::OnFinished() {
  if (m_task.Running()) m_callback(nullptr, m_user);
}

}  // namespace qvnet
