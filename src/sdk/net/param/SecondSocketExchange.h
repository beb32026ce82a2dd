// Exchanges that run on a socket of their own beside the connection socket,
// so that a long transfer does not hold the connection up: the device log
// query and the import and export of the device's parameter file. Each call
// blocks its caller; callbacks run on the caller's thread before it returns.
#pragma once

#include <cstdint>

#include "sdk/net/QVNet.h"

namespace qvnet {

class DevConnection;

// 1 when the callback got the reply, else 0.
int QueryDeviceLog(DevConnection& connection, const QVNetQueryLogReq& req);
// 1 imported; 2 the first reply refused for lack of rights (the file is
// then never sent); 0 otherwise (also for a block larger than a message).
int ImportParamFile(DevConnection& connection, const void* importBlock);
// 1 when the callback got the file; 2 refused for lack of rights; else 0.
int ExportParamFile(DevConnection& connection, const QVNetExportReq& req);

}  // namespace qvnet
