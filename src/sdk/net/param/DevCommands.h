// Single commands to a logged-in device on its connection socket: PTZ
// control, remote tests whose results come back later on the connection's
// task, fire-and-forget commands and generic request/reply exchanges.
#pragma once

#include <cstdint>

#include "sdk/net/QVNet.h"

namespace qvnet {

class DevConnection;

// 1 done, 2 refused for lack of rights, 0 failed. Command 52 with a body
// gets up to 32 reply bytes back into the body from offset 4.
int PtzControl(DevConnection& connection, uint32_t command, QVNetPTZBody* body);
// The request id (Seq) of a registered and sent remote test, or 0.
uint32_t StartRemoteTest(DevConnection& connection, const QVNetRemoteTestReq& req);
// Forgets the request; sends the stop record's message when one is given.
void StopRemoteTest(DevConnection& connection, const QVNetRemoteTestReq* stopReq, uint32_t requestId);
// 1 when sent, 0 otherwise.
int SimpleCommand(DevConnection& connection, const QVNetSimpleCmdReq& req);
// 1 when answered with AckFlag 0 (the reply copied up to the buffer's size),
// else 0.
int RequestControl(DevConnection& connection, const QVNetReqControlReq& req);

}  // namespace qvnet
