// The device object's commands straight to its connection: PTZ, pictures
// taken by the device, remote tests, simple commands, asynchronous JSON
// requests and the connection reset, each with the connection leased for
// the call.
#include <cstring>
#include <string>

#include "wrapper/JsonText.h"
#include "wrapper/common/WrapperLog.h"
#include "wrapper/device/CQVDevice.h"

using qvwrapper::ConnectionLease;
using qvwrapper::PtzCommand;
using qvwrapper::PtzFamily;
using qvwrapper::PtzParse;

namespace {

constexpr uint32_t kWidestMsgType = 0xFFFF;

// The request record of the network SDK, or false when the caller's record
// cannot be sent as it is meant: a type the 16-bit header field would cut,
// or a text shorter than the length it claims.
template <class Param>
bool JsonRequestOf(const Param& param, QVNetJsonParamReq& req) {
  // The cast below keeps only the low 16 bits: a type of 0x10001 would go out as 1, a different
  // request.
  if (param.msg_type > kWidestMsgType) return false;
  // strnlen reads at most `length` bytes, so a text without a terminator is not read past its
  // claimed end. "abc" with length 5 is refused, with length 2 it passes, and length 0 passes even
  // with a null text.
  if (param.length != 0 && (param.json == nullptr || strnlen(param.json, param.length) < param.length)) return false;
  req = QVNetJsonParamReq{};
  req.msgType = static_cast<uint16_t>(param.msg_type);
  req.text = param.json;
  req.textLength = param.length;
  req.user = param.user;
  req.oneShot = param.one_shot;
  return true;
}

// The answers of QVNetPTZControl that RunPtz tells apart; any other value counts as refused or
// unanswered.
constexpr int kPtzAccepted = 1;
constexpr int kPtzNoRight = 2;
constexpr uint32_t kCaptureWord = 8;  // the first capture word devices expect

}  // namespace

int CQVDevice::ptz_operation(const char* json) { return RunPtz(json, PtzFamily::Classic); }

int CQVDevice::new_ptz_operation(const char* json) { return RunPtz(json, PtzFamily::Lens); }

// Serves both PTZ families, which differ here in the parser's table choice and the name in the
// log. Parsing comes before the lease, so bad JSON gives -3 even while logged out.
int CQVDevice::RunPtz(const char* json, PtzFamily family) {
  const char* operation = family == PtzFamily::Classic ? "ptz_control" : "new_ptz_control";
  const std::string name = connection_.log_name();
  PtzCommand command;
  const PtzParse parsed = qvwrapper::ParsePtzCommand(json, family, command);
  if (parsed == PtzParse::BadJson) {
    write_log("[%s] call <%s start> error:%s\n", name.c_str(), operation, kQvParseJsonError);
    return -3;
  }
  const ConnectionLease lease = leases_.Acquire();
  // One branch for a command that cannot be sent and for a missing connection: both give -12 and
  // the same log line.
  if (parsed != PtzParse::Ok || lease.handle() == nullptr) {
    write_log("[%s] call <%s start> error:qv_parse_ptz_param_error\n", name.c_str(), operation);
    return -12;
  }
  static_assert(sizeof command.words == sizeof(QVNetPTZBody), "the record is sent whole");
  QVNetPTZBody body;
  // Copied as bytes, since reading the words through a pointer to the other type would break the
  // aliasing rules.
  std::memcpy(&body, command.words, sizeof body);
  // The lease is held while the device answers, so the handle stays valid throughout; a logout in
  // the meantime cancels the request.
  const int answer = QVNetPTZControl(lease.handle(), command.code, &body);
  write_log("[%s] call <%s start %s> result:%s\n", name.c_str(), operation, command.kindName,
            answer == kPtzAccepted ? "success" : "fail");
  // An answer of 1 gives 0, 2 gives -18 and anything else -1. The log line above says "fail" for
  // the last two alike, so only the return value shows a missing right.
  return answer == kPtzAccepted ? 0 : answer == kPtzNoRight ? -18 : -1;
}

int CQVDevice::capture_picture_from_device(const char* json) {
  const std::string name = connection_.log_name();
  Json::Value request;
  if (!qvwrapper::ParseJsonText(json, request)) {
    write_log("[%s] call <capture_from_device> error:%s\n", name.c_str(), kQvParseJsonError);
    return -3;
  }
  QVNetCaptureParam param{};
  param.channel = static_cast<uint32_t>(qvwrapper::JsonMemberInt(request, "channel"));
  // Signed again for the %d of the log lines: a channel of -1 is stored in the request as
  // 4294967295 but logged as -1.
  const int channel = static_cast<int>(param.channel);
  const ConnectionLease lease = leases_.Acquire();
  // Checked before the path, so a request with an unusable picture name gives -13 while logged out
  // and -1 otherwise.
  if (lease.handle() == nullptr) {
    write_log("[%s ch:%d] call <capture_from_device> error:qv_need_login_first\n", name.c_str(), channel);
    return -13;
  }
  // A path that does not fit the request (or holds a NUL) would be cut and
  // the picture written to a file nobody named: refused instead.
  const std::string path = qvwrapper::JsonMemberText(request, "picture name");
  // The comparison is >= because one byte of the array is kept for the terminator: a path may be
  // at most one character shorter than the array.
  if (path.size() >= sizeof param.path || path.find('\0') != std::string::npos) {
    write_log("[%s ch:%d] call <capture_from_device> error:qv_picture_name_error\n", name.c_str(), channel);
    return -1;
  }
  // std::string::copy writes no terminator; the zero comes from the `param{}` above.
  path.copy(param.path, sizeof param.path - 1);
  param.captureWords[0] = kCaptureWord;
  return QVNetCapture(lease.handle(), &param) != 0 ? 0 : -1;
}

int CQVDevice::remote_test(unsigned kind, const char* json, qv_remote_test_callback callback, void* user) {
  const std::string name = connection_.log_name();
  Json::Value request;
  if (!qvwrapper::ParseJsonText(json, request)) {
    write_log("[%s] call <remote test %u> error:%s\n", name.c_str(), kind, kQvParseJsonError);
    return -3;
  }
  // Installed before the test is sent, so that an answer arriving at once already finds this
  // receiver. It stays installed when the send then fails.
  set_remote_test_callback(callback, user);
  const long result = remote_tests_.ParamRemoteTest(static_cast<int>(kind), request);
  // Failure codes lie below kSent. Those not singled out below, such as a failed send, keep -1 and
  // the text "qv_send_failed"; an unknown kind also gives -1 but has its own text.
  if (result >= CParamRemoteTest::kSent) return 0;
  const char* error = "qv_send_failed";
  int code = -1;
  if (result == CParamRemoteTest::kNotLoggedIn) {
    error = "qv_need_login_first";
    code = -13;
  } else if (result == CParamRemoteTest::kUnknownKind) {
    error = "qv_unknown_test_kind";
  } else if (result == CParamRemoteTest::kUnknownChoice) {
    error = "qv_parse_test_param_error";
    code = -3;
  }
  write_log("[%s] call <remote test %u> error:%s\n", name.c_str(), kind, error);
  return code;
}

int CQVDevice::send_simple_command(const simple_command_param& param) {
  // A payload starts with its own 4-byte size, which must lie between 4 and `length`: with a
  // length of 8, a size field of 8 is accepted and one of 12 refused. A command without a payload
  // skips these checks.
  if (param.payload != nullptr) {
    uint32_t blockSize = 0;
    // Compared as signed numbers, so a negative length is refused here and the later cast to
    // uint32_t cannot turn it into a huge one.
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
  // Set after JsonRequestOf, which resets the whole record and would wipe a callback stored
  // earlier.
  req.queryCallback = param.callback;
  return StartAsyncJson(req, &QVNetAsyncStartQueryParamJson);
}

int CQVDevice::start_async_set_json(const async_set_json_param& param) {
  QVNetJsonParamReq req;
  if (!JsonRequestOf(param, req)) return 0;
  req.setCallback = param.callback;
  return StartAsyncJson(req, &QVNetAsyncStartSetParamJson);
}

// The lease covers the start alone, so a logout does not wait here for the reply. An id above
// 2147483647 is returned as a negative number and becomes the same id again when passed to
// stop_async_json, so callers should compare with 0 and not test for a positive value.
int CQVDevice::StartAsyncJson(const QVNetJsonParamReq& req,
                              uint32_t (*start)(QVNetConnHandle, const QVNetJsonParamReq*)) {
  const ConnectionLease lease = leases_.Acquire();
  return lease.handle() == nullptr ? 0 : static_cast<int>(start(lease.handle(), &req));
}

// The answer 0 means only that the stop was passed on; it does not say whether the id named a
// running request.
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
