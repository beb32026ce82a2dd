// The C entry points of the device connection.
#include <cstring>
#include <memory>

#include "sdk/net/conn/DevConnection.h"
#include "sdk/net/QVNet.h"

using namespace qvnet;

// Creates, controls and destroys the device connections behind the handles of the C interface. A
// start call builds a DevConnection, starts it and hands its ownership to the caller as a handle;
// the calls in between check the handle, forward to the object and turn its bool into 1 or 0. The
// stop call deletes the object, so no copy of the handle may be used afterwards.
static_assert(sizeof(QVNetConnectionParamLegacy) == 88, "the older record is the first 88 bytes");

extern "C" {

QVNetConnHandle QVNetConnectionStartEx(const QVNetConnectionParam* param) {
  if (param == nullptr) return nullptr;
  auto connection = std::make_unique<DevConnection>();
  // On a failed start the unique_ptr still owns the connection and deletes it on return.
  if (!connection->Start(*param)) return nullptr;
  return HandleOfDevConnection(connection.release());
}

QVNetConnHandle QVNetConnectionStart(const QVNetConnectionParamLegacy* param) {
  if (param == nullptr) return nullptr;
  // Zeroed, so that the fields beyond the 88 copied bytes are zero or null for a caller of the
  // older record.
  QVNetConnectionParam full{};
  std::memcpy(&full, param, sizeof *param);
  return QVNetConnectionStartEx(&full);
}

void QVNetConnectionStop(QVNetConnHandle* handle) {
  if (handle == nullptr || *handle == nullptr) return;
  DevConnection* connection = DevConnectionFromHandle(*handle);
  connection->Stop();
  delete connection;
  *handle = nullptr;
}

void QVNetConnectionCancelRequests(QVNetConnHandle handle) {
  if (handle != nullptr) DevConnectionFromHandle(handle)->CancelRequests();
}

int QVNetResetConnection(QVNetConnHandle handle) {
  if (handle == nullptr) return 0;
  return DevConnectionFromHandle(handle)->Restart() ? 1 : 0;
}

int QVNetSetIPAndPort(QVNetConnHandle* handle, const char* ip, uint32_t port) {
  if (handle == nullptr || *handle == nullptr) return 0;
  return DevConnectionFromHandle(*handle)->SetIPAndPort(ip, port) ? 1 : 0;
}

int QVNetGetDevInfo(QVNetConnHandle handle, void* buffer, uint32_t length) {
  if (handle == nullptr || buffer == nullptr || length == 0) return 0;
  return DevConnectionFromHandle(handle)->GetDevInfo(buffer, length) ? 1 : 0;
}

int QVNetGetDevInfoEx(QVNetConnHandle handle, void* buffer, uint32_t length) {
  if (handle == nullptr || buffer == nullptr || length == 0) return 0;
  return DevConnectionFromHandle(handle)->GetDevInfoEx(buffer, length) ? 1 : 0;
}

int QVNetSetAutoReconect(QVNetConnHandle handle, int flag) {
  if (handle == nullptr) return 0;
  DevConnectionFromHandle(handle)->SetAutoReconnect(flag != 0);
  // Tells only that the handle was not null and the flag was passed on.
  return 1;
}

}  // extern "C"
