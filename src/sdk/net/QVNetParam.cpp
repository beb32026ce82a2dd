// The C entry points of the parameter transactions.
#include "sdk/net/conn/DevConnection.h"
#include "sdk/net/QVNet.h"
#include "sdk/net/param/ParamMsgTypes.h"
#include "sdk/net/param/ParamTransaction.h"

using namespace qvnet;

extern "C" {

// Checks and forwards the parameter requests of the C interface, as binary records or as JSON.
// Each call turns the handle into its DevConnection and leaves the exchange with the device to the
// transaction functions; a null handle or request gives 0. The asynchronous JSON calls return a
// request id instead of a result, and the caller passes that id to a stop call to withdraw the
// request.
int QVNetQueryParam(QVNetConnHandle conn, const QVNetQueryParamReq* req) {
  if (conn == nullptr || req == nullptr) return 0;
  return QueryParam(*DevConnectionFromHandle(conn), *req, kMsgTypeParamQuery);
}

int QVNetQueryDefaultParam(QVNetConnHandle conn, const QVNetQueryParamReq* req, uint16_t msgType) {
  if (conn == nullptr || req == nullptr) return 0;
  // The same transaction as QVNetQueryParam, but the caller picks the message type; it is passed
  // on unchecked.
  return QueryParam(*DevConnectionFromHandle(conn), *req, msgType);
}

int QVNetQueryParamEx(QVNetConnHandle conn, const QVNetQueryParamExReq* req) {
  if (conn == nullptr || req == nullptr) return 0;
  return QueryParamEx(*DevConnectionFromHandle(conn), *req, kMsgTypeParamQuery);
}

int QVNetQueryDefaultParamEx(QVNetConnHandle conn, const QVNetQueryParamExReq* req, uint16_t msgType) {
  if (conn == nullptr || req == nullptr) return 0;
  // Differs from QVNetQueryParamEx only in the message type, which again comes from the caller.
  return QueryParamEx(*DevConnectionFromHandle(conn), *req, msgType);
}

int QVNetQueryTemporaryParam(QVNetConnHandle conn, const QVNetTemporaryParamReq* req) {
  if (conn == nullptr || req == nullptr) return 0;
  return QueryTemporaryParam(*DevConnectionFromHandle(conn), *req);
}

int QVNetSetParam(QVNetConnHandle conn, const QVNetSetParamReq* req) {
  if (conn == nullptr || req == nullptr) return 0;
  return SetParam(*DevConnectionFromHandle(conn), *req);
}

int QVNetSetParamEx(QVNetConnHandle conn, const QVNetSetParamExReq* req) {
  if (conn == nullptr || req == nullptr) return 0;
  return SetParamEx(*DevConnectionFromHandle(conn), *req);
}

int QVNetQueryParamJson(QVNetConnHandle conn, const QVNetJsonParamReq* req) {
  if (conn == nullptr || req == nullptr) return 0;
  return QueryParamJson(*DevConnectionFromHandle(conn), *req);
}

int QVNetSetParamJson(QVNetConnHandle conn, const QVNetJsonParamReq* req) {
  if (conn == nullptr || req == nullptr) return 0;
  return SetParamJson(*DevConnectionFromHandle(conn), *req);
}

uint32_t QVNetAsyncStartQueryParamJson(QVNetConnHandle conn, const QVNetJsonParamReq* req) {
  if (conn == nullptr || req == nullptr) return 0;
  // Query and save share one asynchronous path, and the kind tells them apart. The returned id is
  // what the stop call expects.
  return StartAsyncParamJson(*DevConnectionFromHandle(conn), *req, JsonRequestKind::Query);
}

uint32_t QVNetAsyncStartSetParamJson(QVNetConnHandle conn, const QVNetJsonParamReq* req) {
  if (conn == nullptr || req == nullptr) return 0;
  return StartAsyncParamJson(*DevConnectionFromHandle(conn), *req, JsonRequestKind::Save);
}

void QVNetAsyncStopQueryParamJson(QVNetConnHandle conn, uint32_t requestId) {
  // Id 0 is what a start returns for a null argument, so it names no request and is ignored.
  if (conn == nullptr || requestId == 0) return;
  DevConnectionFromHandle(conn)->RemoveAsyncRequest(requestId);
}

void QVNetAsyncStopSetParamJson(QVNetConnHandle conn, uint32_t requestId) {
  // Requests are removed by id alone, whatever their kind, so the query's stop serves a save as
  // well.
  QVNetAsyncStopQueryParamJson(conn, requestId);
}

}  // extern "C"
