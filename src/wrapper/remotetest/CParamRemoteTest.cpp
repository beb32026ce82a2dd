/*
 * Runs one remote test from request to answer. ParamRemoteTest builds the body, leases the
 * connection and gives the SDK this object as the user pointer. The static callback turns that
 * pointer back into the object, and RemoteTestEventProcess converts the answer and posts it to the
 * web receiver. The object therefore has to outlive every request whose answer can still arrive.
 */
#include "wrapper/remotetest/CParamRemoteTest.h"

#include <climits>

#include "sdk/net/QVNet.h"
#include "wrapper/common/WrapperLog.h"
#include "wrapper/device/CQVDevice.h"
#include "wrapper/remotetest/RemoteTestAnswers.h"
#include "wrapper/remotetest/RemoteTestRequests.h"

using namespace qvwrapper;

long CParamRemoteTest::ParamRemoteTest(int kind, const Json::Value& json) {
  if (device_ == nullptr) return kNoDevice;
  RemoteTestRequest request;
  switch (BuildRemoteTestRequest(static_cast<unsigned>(kind), json, request)) {
    case RemoteTestBuild::UnknownKind:
      return kUnknownKind;
    case RemoteTestBuild::UnknownChoice:
      return kUnknownChoice;
    case RemoteTestBuild::Ok:
      break;
  }
  // Held for the send: a logout waits for it before the connection goes.
  const ConnectionLease lease = device_->lease_connection();
  // Checked after the build, so an unknown kind or choice is reported even when logged out.
  if (lease.handle() == nullptr) return kNotLoggedIn;
  QVNetRemoteTestReq req{};
  req.msgType = static_cast<uint16_t>(kind);
  // Points into the local request, so the bytes are valid only until this method returns.
  req.body = request.body.empty() ? nullptr : request.body.data();
  req.bodyLength = static_cast<uint32_t>(request.body.size());
  req.user = this;
  req.callback = &CParamRemoteTest::QVRemoteTestCallback;
  switch (request.call) {
    case RemoteTestCall::StartEmail: {
      const uint32_t id = QVNetRemoteTestEx(lease.handle(), &req);
      // An earlier pending id stays in place when the new test is not sent.
      if (id == 0) return kNotSent;
      pending_email_test_ = id;
      return kSent;
    }
    case RemoteTestCall::StopEmail:
      // The pending test is forgotten (its late answer reaches nobody); the
      // stop itself goes out as a test of its own, so that whether it was
      // sent and what the device answers are both reported.
      QVNetRemoteTestStopEx(lease.handle(), nullptr, pending_email_test_.exchange(0));
      break;
    case RemoteTestCall::Send:
      break;
  }
  return QVNetRemoteTest(lease.handle(), &req) == 1 ? kSent : kNotSent;
}

void CParamRemoteTest::QVRemoteTestCallback(uint32_t kind, const void* data, uint32_t length, void* user) {
  if (user == nullptr) return;
  // A length of 0x80000000 or more would turn negative as an int and be dropped by
  // RemoteTestEventProcess, so it is clamped.
  const int n = length > static_cast<uint32_t>(INT_MAX) ? INT_MAX : static_cast<int>(length);
  static_cast<CParamRemoteTest*>(user)->RemoteTestEventProcess(kind, data, n);
}

int CParamRemoteTest::RemoteTestEventProcess(unsigned kind, const void* data, int length) {
  if (device_ == nullptr || length < 0) return 0;
  Json::Value answer;
  switch (ConvertRemoteTestAnswer(kind, data, static_cast<size_t>(length), answer)) {
    case RemoteTestAnswer::Nothing:
      return 0;
    case RemoteTestAnswer::Malformed:
      write_log("[%s] call <remote test %u> error:qv_malformed_answer\n",
                device_->connection_state().log_name().c_str(), kind);
      return 0;
    case RemoteTestAnswer::Converted:
      break;
  }
  device_->SendMsgToWeb(kind, WebMessageReceivers::kKindRemoteTest, answer);
  return 1;
}
