// The live preview calls: a request joins the connection's session with the
// same stream key or starts a new one; a stop removes the caller's entry and
// ends the session with its last entry.
#include <cstring>
#include <memory>
#include <new>

#include "sdk/net/conn/DevConnection.h"
#include "sdk/net/preview/PreviewSession.h"
#include "sdk/net/QVNet.h"

namespace qvnet {

namespace {

constexpr uint32_t kJoinIFrameBodyBytes = 8;   // the first 8 bytes of the joining request
constexpr uint32_t kForceIFrameBodyBytes = 12;

DevConnection::DevPreview* AsPreview(ConnPreviewSession* s) { return static_cast<DevConnection::DevPreview*>(s); }

}  // namespace

PreviewStreamEntry* StartPreviewStream(DevConnection& connection, const QVNetPreviewParam& request) {
  ConnPreviewList& list = connection.Previews();
  const PreviewKey key = PreviewKey::Of(request);
  std::lock_guard<std::mutex> lock(list.lock);
  for (ConnPreviewSession* s : list.sessions) {
    DevConnection::DevPreview* session = AsPreview(s);
    if (!session->Accepts(key)) continue;
    PreviewStreamEntry* entry = session->AddEntry(request);
    if (entry == nullptr) return nullptr;
    // The device sends the stream once; the new caller wants a key frame soon.
    uint8_t body[kJoinIFrameBodyBytes];
    std::memcpy(body, &request, sizeof body);
    connection.SendToDevice(connection.NewRequestHead(kMsgTypeForceIFrame, 0, sizeof body), body);
    ++list.streamCount;
    return entry;
  }
  list.sessions.reserve(list.sessions.size() + 1);  // the append below cannot fail once the task runs
  auto session = std::make_unique<DevConnection::DevPreview>(connection);
  PreviewStreamEntry* entry = session->AddEntry(request);
  if (entry == nullptr) return nullptr;
  list.sessions.push_back(session.release());
  ++list.streamCount;
  return entry;
}

bool StopPreviewStream(DevConnection& connection, const PreviewStreamEntry* entry) {
  ConnPreviewList& list = connection.Previews();
  std::lock_guard<std::mutex> lock(list.lock);
  for (auto it = list.sessions.begin(); it != list.sessions.end(); ++it) {
    DevConnection::DevPreview* session = AsPreview(*it);
    const DevConnection::DevPreview::Removal removal = session->RemoveEntry(entry);
    if (removal == DevConnection::DevPreview::Removal::NotFound) continue;
    if (list.streamCount > 0) --list.streamCount;
    if (removal == DevConnection::DevPreview::Removal::Emptied) {
      session->Stop();
      list.sessions.erase(it);
      delete session;
    }
    return true;
  }
  return false;
}

uint64_t PreviewStreamBitRate(DevConnection& connection, const PreviewStreamEntry* entry) {
  ConnPreviewList& list = connection.Previews();
  std::lock_guard<std::mutex> lock(list.lock);
  for (ConnPreviewSession* s : list.sessions) {
    DevConnection::DevPreview* session = AsPreview(s);
    if (session->HasEntry(entry)) return session->TakeBitRate();
  }
  return 0;
}

bool SendForceIFrame(DevConnection& connection, uint32_t channel, uint8_t streamType) {
  uint8_t body[kForceIFrameBodyBytes] = {};
  std::memcpy(body, &channel, sizeof channel);
  body[4] = streamType;
  // Not awaited: the device does not answer it.
  return connection.SendToDevice(connection.NewRequestHead(kMsgTypeForceIFrame, 0, sizeof body), body);
}

}  // namespace qvnet

using namespace qvnet;

extern "C" {

QVNetPreviewHandle QVNetStartPreview(QVNetConnHandle conn, const QVNetPreviewParam* param) {
  if (conn == nullptr || param == nullptr) return nullptr;
  try {
    return PreviewHandleOf(StartPreviewStream(*DevConnectionFromHandle(conn), *param));
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

void QVNetStopPreview(QVNetConnHandle conn, QVNetPreviewHandle* handle) {
  if (conn == nullptr || handle == nullptr || *handle == nullptr) return;
  // A handle that is not one of this connection's streams is left alone.
  if (StopPreviewStream(*DevConnectionFromHandle(conn), PreviewEntryFromHandle(*handle))) *handle = nullptr;
}

uint64_t QVNetGetPreviewBitRate(QVNetConnHandle conn, QVNetPreviewHandle handle) {
  if (conn == nullptr || handle == nullptr) return 0;
  return PreviewStreamBitRate(*DevConnectionFromHandle(conn), PreviewEntryFromHandle(handle));
}

int QVNetForceIFrame(QVNetConnHandle conn, int channel, uint8_t streamType) {
  if (conn == nullptr) return 0;
  return SendForceIFrame(*DevConnectionFromHandle(conn), static_cast<uint32_t>(channel), streamType) ? 1 : 0;
}

}  // extern "C"
