// The C entry points of the alarm information and alarm parameter sessions.
#include <new>

#include "sdk/net/conn/DevConnection.h"
#include "sdk/net/QVNet.h"
#include "sdk/net/alarm/CAlarmParamInfo.h"
#include "sdk/net/alarm/CAlarmRequestInfo.h"

using namespace qvnet;

extern "C" {

// Returns an owning handle that must go back through QVNetStopAlarmRequestInfo, or null if an
// argument or reportCallback is missing, allocation fails or Start fails.
QVNetAlarmInfoHandle QVNetStartAlarmRequestInfo(QVNetConnHandle conn, const QVNetAlarmRequestInfoParam* param) {
  if (conn == nullptr || param == nullptr || param->reportCallback == nullptr) return nullptr;
  // The nothrow form makes a failed allocation show up as null, which the next check turns into a
  // null handle.
  auto* session = new (std::nothrow) CAlarmRequestInfo(*DevConnectionFromHandle(conn), *param);
  if (session == nullptr) return nullptr;
  // A session that did not start is deleted here without Stop, since the caller gets no handle to
  // release it with.
  if (!session->Start()) {
    delete session;
    return nullptr;
  }
  return HandleOfAlarmRequestInfo(session);
}

// Takes the handle's address so the caller's variable can be cleared; a second call with that
// variable then does nothing.
void QVNetStopAlarmRequestInfo(QVNetAlarmInfoHandle* handle) {
  if (handle == nullptr || *handle == nullptr) return;
  CAlarmRequestInfo* session = AlarmRequestInfoFromHandle(*handle);
  session->Stop();
  delete session;
  *handle = nullptr;
}

QVNetAlarmParamHandle QVNetStartAlarmParamInfo(QVNetConnHandle conn, const QVNetAlarmParamInfoParam* param) {
  // Here textCallback is the required callback.
  if (conn == nullptr || param == nullptr || param->textCallback == nullptr) return nullptr;
  auto* session = new (std::nothrow) CAlarmParamInfo(*DevConnectionFromHandle(conn), *param);
  if (session == nullptr) return nullptr;
  if (!session->Start()) {
    delete session;
    return nullptr;
  }
  return HandleOfAlarmParamInfo(session);
}

void QVNetSendAlarmParamJson(QVNetAlarmParamHandle handle, const QVNetAlarmParamJsonInfo* info) {
  // A null argument drops the request silently, as there is no return value.
  if (handle == nullptr || info == nullptr) return;
  AlarmParamInfoFromHandle(handle)->SendJson(info->param, info->param_size);
}

void QVNetStopAlarmParamInfo(QVNetAlarmParamHandle* handle) {
  if (handle == nullptr || *handle == nullptr) return;
  CAlarmParamInfo* session = AlarmParamInfoFromHandle(*handle);
  // Stop must come before the delete, while the session still exists.
  session->Stop();
  delete session;
  *handle = nullptr;
}

}  // extern "C"
