// The C entry points of the device commands.
#include <memory>
#include <new>

#include "sdk/net/conn/DevConnection.h"
#include "sdk/net/QVNet.h"
#include "sdk/net/param/DevCommands.h"
#include "sdk/net/param/SecondSocketExchange.h"

using namespace qvnet;

namespace {

// A push-mode connection from the record: the address is the device's, or
// for a cloud-identified device (P2P type other than 0) its identifier, with
// the record's address as the lookup server.
QVNetConnHandle StartPushConnection(ConnPushMode mode, const QVNetPushParamReq* req) {
  // A null request ends here, so both push entry points return a null handle for it without
  // creating a connection.
  if (req == nullptr) return nullptr;
  // Zeroed first, so that any field not set below reaches StartPush as zero or null.
  QVNetConnectionParam param{};
  // A non-zero P2P type counts only together with an identifier. For example, p2pType 2 with a
  // null p2pId still takes the direct route, with req->address as the target and no lookup server.
  const bool direct = req->p2pType == 0 || req->p2pId == nullptr;
  param.address = direct ? req->address : req->p2pId;
  param.lookupServer = direct ? nullptr : req->address;
  param.port = req->port;
  param.p2pType = req->p2pType;
  param.user = req->user;
  param.statusCallback = req->statusCallback;
  // The non-throwing new turns a failed allocation into a null pointer, which the next line tests
  // before it calls StartPush. Until the release the unique_ptr owns the connection, so a failed
  // start also frees it.
  auto connection = std::unique_ptr<DevConnection>(new (std::nothrow) DevConnection());
  if (!connection || !connection->StartPush(mode, param, req->payload, req->payloadLength)) return nullptr;
  // Ownership passes to the caller here. The handle has to come back through one of the push stop
  // calls, which stop and delete the connection.
  return HandleOfDevConnection(connection.release());
}

}  // namespace

extern "C" {

int QVNetPTZControl(QVNetConnHandle conn, uint32_t command, QVNetPTZBody* body) {
  if (conn == nullptr) return 0;
  // The body is not checked here; PtzControl receives the pointer as it came, null included.
  return PtzControl(*DevConnectionFromHandle(conn), command, body);
}

int QVNetRemoteTest(QVNetConnHandle conn, const QVNetRemoteTestReq* req) {
  // Reduces the request id to 1 or 0. A caller that wants to stop the test by its id needs
  // QVNetRemoteTestEx, because the id is lost here.
  return QVNetRemoteTestEx(conn, req) != 0 ? 1 : 0;
}

uint32_t QVNetRemoteTestEx(QVNetConnHandle conn, const QVNetRemoteTestReq* req) {
  if (conn == nullptr || req == nullptr) return 0;
  return StartRemoteTest(*DevConnectionFromHandle(conn), *req);
}

void QVNetRemoteTestStopEx(QVNetConnHandle conn, const QVNetRemoteTestReq* stopReq, uint32_t requestId) {
  // Only the connection is checked. stopReq goes on as a pointer, so a null one reaches
  // StopRemoteTest.
  if (conn == nullptr) return;
  StopRemoteTest(*DevConnectionFromHandle(conn), stopReq, requestId);
}

void QVNetAlarmSubscribe(QVNetConnHandle conn, int on) {
  if (conn == nullptr) return;
  DevConnectionFromHandle(conn)->SetAlarmSubscription(on != 0);
}

int QVNetSimpleCmd(QVNetConnHandle conn, const QVNetSimpleCmdReq* req) {
  if (conn == nullptr || req == nullptr) return 0;
  return SimpleCommand(*DevConnectionFromHandle(conn), *req);
}

int QVNetReqControl(QVNetConnHandle conn, const QVNetReqControlReq* req) {
  if (conn == nullptr || req == nullptr) return 0;
  return RequestControl(*DevConnectionFromHandle(conn), *req);
}

int QVNetQueryLog(QVNetConnHandle conn, const QVNetQueryLogReq* req) {
  if (conn == nullptr || req == nullptr) return 0;
  return QueryDeviceLog(*DevConnectionFromHandle(conn), *req);
}

int QVNetRemoteParamImportNew(QVNetConnHandle conn, const void* importBlock) {
  if (conn == nullptr || importBlock == nullptr) return 0;
  return ImportParamFile(*DevConnectionFromHandle(conn), importBlock);
}

int QVNetExportBackupNew(QVNetConnHandle conn, const QVNetExportReq* req) {
  if (conn == nullptr || req == nullptr) return 0;
  return ExportParamFile(*DevConnectionFromHandle(conn), *req);
}

// Takes no arguments and reports failure every time; an import that does work goes through
// QVNetRemoteParamImportNew, and an export through QVNetExportBackupNew.
int QVNetRemoteParamImport(void) { return 0; }
int QVNetExportBackup(void) { return 0; }

QVNetConnHandle QVNetStartSendPushParam(const QVNetPushParamReq* req) {
  return StartPushConnection(ConnPushMode::PushParam, req);
}

// A push handle stands for an ordinary DevConnection, so the general connection stop ends it,
// frees it and clears the caller's variable.
void QVNetStopSendPushParam(QVNetConnHandle* handle) { QVNetConnectionStop(handle); }

QVNetConnHandle QVNetStartSavePasword(const QVNetPushParamReq* req) {
  return StartPushConnection(ConnPushMode::SavePassword, req);
}

void QVNetStopSavePasword(QVNetConnHandle* handle) { QVNetConnectionStop(handle); }

}  // extern "C"
