// The operation log entry of a PTZ control on a channel. The alarms and logs
// subsystem writes it and registers this interface with the service
// registry; while nobody has, the entry goes to the debug log only.
#pragma once

class qvChannelData;

class QVPtzLogApi {
 public:
  virtual ~QVPtzLogApi() = default;
  virtual void PtzCtr(qvChannelData* channel) = 0;
};
