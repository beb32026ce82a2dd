// The device object's commands straight to its connection: simple
// commands, asynchronous JSON requests and the connection reset, each with
// the connection leased for the call.
#include <cstring>

#include "wrapper/CQVDevice.h"
#include "wrapper/WrapperLog.h"

using qvwrapper::ConnectionLease;

namespace {

constexpr uint32_t kWidestMsgType = 0xFFFF;

// The request record of the network SDK, or false when the caller's record
// cannot be sent as it is meant: a type the 16-bit header field would cut,
// or a text shorter than the length it claims.
template <class Param>
bool JsonRequestOf(const Param& param, QVNetJsonParamReq& req) {
  if (param.msg_type > kWidestMsgType) return false;
  if (param.length != 0 && (param.json == nullptr || strnlen(param.json, param.length) < param.length)) return false;
  req = QVNetJsonParamReq{};
  req.msgType = static_cast<uint16_t>(param.msg_type);
  req.text = param.json;
  req.textLength = param.length;
  req.user = param.user;
  req.oneShot = param.one_shot;
  return true;
}

}  // namespace

int CQVDevice::send_simple_command(const simple_command_param& param) {
  if (param.payload != nullptr) {
    uint32_t blockSize = 0;
    if (param.length < static_cast<int32_t>(sizeof blockSize)) return -1;
    std::memcpy(&blockSize, param.payload, sizeof blockSize);
    if (blockSize < sizeof blockSize || blockSize > static_cast<uint32_t>(param.length)) return -1;
  }
  const ConnectionLease lease = leases_.Acquire();
  if (lease.handle() == nullptr) return -1;
  const QVNetSimpleCmdReq req{param.command, param.sub_command, param.payload};
  return QVNetSimpleCmd(lease.handle(), &req) == 1 ? 0 : -1;
}

int CQVDevice::start_async_query_json(const async_query_json_param& param) {
  QVNetJsonParamReq req;
  if (!JsonRequestOf(param, req)) return 0;
  req.queryCallback = param.callback;
  return StartAsyncJson(req, &QVNetAsyncStartQueryParamJson);
}

int CQVDevice::start_async_set_json(const async_set_json_param& param) {
  QVNetJsonParamReq req;
  if (!JsonRequestOf(param, req)) return 0;
  req.setCallback = param.callback;
  return StartAsyncJson(req, &QVNetAsyncStartSetParamJson);
}

int CQVDevice::StartAsyncJson(const QVNetJsonParamReq& req,
                              uint32_t (*start)(QVNetConnHandle, const QVNetJsonParamReq*)) {
  const ConnectionLease lease = leases_.Acquire();
  return lease.handle() == nullptr ? 0 : static_cast<int>(start(lease.handle(), &req));
}

int CQVDevice::stop_async_json(uint32_t request) {
  const ConnectionLease lease = leases_.Acquire();
  if (lease.handle() == nullptr) return -1;
  QVNetAsyncStopQueryParamJson(lease.handle(), request);
  return 0;
}

void CQVDevice::reset_connection() {
  const ConnectionLease lease = leases_.Acquire();
  if (lease.handle() == nullptr) return;
  QVNetResetConnection(lease.handle());
  write_log("[%s] call <connection reset_connection> result:success\n", connection_.log_name().c_str());
}
