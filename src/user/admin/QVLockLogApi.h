// The system log entries of a lock and an unlock of the client. The log
// front end registers its part; without one the users' log category keeps
// the line.
#pragma once

class QVLockLogApi {
 public:
  virtual ~QVLockLogApi() = default;
  virtual void logLock() = 0;
  virtual void logUnlock() = 0;
};
