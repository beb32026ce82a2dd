/*
 * Makes one attempt to bring up an alarm session's socket: wait for the login, connect, send the
 * open message with the connection's session value filled in, and turn the outcome into Opened,
 * Retry or Leave. The caller owns the socket, its lock and the stop event, and loops on the
 * result.
 */
#include "sdk/net/alarm/AlarmSessionSocket.h"

#include <memory>

#include "sdk/base/ByteOrder.h"
#include "sdk/base/QvTimeScale.h"
#include "sdk/net/conn/ConnSessionSocket.h"
#include "sdk/net/conn/DevConnection.h"
#include "sdk/net/alarm/AlarmMsgTypes.h"

namespace qvnet {

namespace {

bool Open(DevConnection& connection, QVSyncSocketWrapper& socket, std::mutex& socketLock, CSysEvent& stopEvent,
          const AlarmOpenRequest& request) {
  SessionSocketOptions options;
  options.sendTimeoutMs = kAlarmSendTimeoutMs;
  options.recvTimeoutMs = request.recvTimeoutMs;
  options.recvBufferBytes = kAlarmRecvBufferBytes;
  options.connectTimeoutMs = kAlarmConnectTimeoutMs;
  if (ConnectSessionSocket(connection, socket, options, &socketLock, &stopEvent) != SessionOpenResult::Opened)
    return false;
  // The request is const and serves repeated attempts, so the session value goes into a copy. Four
  // bytes must fit in the body at sessionOffset.
  std::vector<uint8_t> body = request.body;
  PutLeU32(body.data() + request.sessionOffset, connection.SessionValue());
  const MsgHeadWrap head = connection.NewRequestHead(request.msgType, 0, static_cast<uint32_t>(body.size()));
  auto reply = std::make_unique<MsgBuf>();
  return SendSessionOpen(socket, head, body.data(), *reply) == SessionOpenResult::Opened;
}

}  // namespace

AlarmAttempt OpenAlarmSession(DevConnection& connection, QVSyncSocketWrapper& socket, std::mutex& socketLock,
                              CSysEvent& stopEvent, const std::atomic<bool>& running, const AlarmOpenRequest& request) {
  if (!WaitForConnectionLogin(connection, stopEvent)) return AlarmAttempt::Leave;
  if (stopEvent.Wait(0) || !connection.IsLoggedIn() || !running) return AlarmAttempt::Leave;
  if (Open(connection, socket, socketLock, stopEvent, request)) return AlarmAttempt::Opened;
  if (!running) return AlarmAttempt::Leave;
  // The pause waits on the stop event, so a stop cuts it short. The result is still Retry, and the
  // caller's loop condition then ends the loop.
  stopEvent.Wait(QvScaledMs(kAlarmRetryWaitMs));
  return AlarmAttempt::Retry;
}

}  // namespace qvnet
