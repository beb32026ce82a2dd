// The C entry points of the two-way talk session.
#include <new>

#include "sdk/net/talk/DualtalkSession.h"
#include "sdk/net/QVNet.h"

using namespace qvnet;

extern "C" {

// Opens, feeds and ends a two-way talk session on an existing connection. The start call hands out
// a handle only once the session has started, and deletes the session otherwise. The caller then
// sends frames, each beginning with a QVFrameHead, and finally stops the session, which frees it
// and clears the handle.
QVNetDualtalkHandle QVNetStartDualtalk(QVNetConnHandle conn, const QVNetDualtalkParam* param) {
  if (conn == nullptr || param == nullptr) return nullptr;
  DevDualtalk* talk = new (std::nothrow) DevDualtalk(*DevConnectionFromHandle(conn), *param);
  if (talk == nullptr) return nullptr;
  if (!talk->Start()) {
    delete talk;
    return nullptr;
  }
  return HandleOfDevDualtalk(talk);
}

void QVNetSendDualtalkData(QVNetDualtalkHandle handle, const void* frame) {
  if (handle == nullptr || frame == nullptr) return;
  DevDualtalkFromHandle(handle)->SendData(*static_cast<const QVFrameHead*>(frame));
}

void QVNetStopDualtalk(QVNetDualtalkHandle* handle) {
  if (handle == nullptr || *handle == nullptr) return;
  DevDualtalk* talk = DevDualtalkFromHandle(*handle);
  talk->Stop();
  delete talk;
  *handle = nullptr;
}

}  // extern "C"
