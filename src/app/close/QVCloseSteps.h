// What the main window's close sequence stops, one operation per step. The
// program's steps reach the services of the subsystems (QVAppCloseSteps);
// tests put fakes in their place that record the order.
#pragma once

#include <functional>

#include "app/close/QvCloseFlash.h"

class QVCloseSteps {
 public:
  virtual ~QVCloseSteps() = default;

  // ---- account-login mode ----
  // Asks the record worker to stop the recordings of the marked channels
  // and then itself; done runs on the main thread once it has finished,
  // with false when a recording could not be stopped cleanly.
  virtual void stopRecordings(std::function<void(bool stopped)> done) = 0;
  // Logs out every device of the device table, in ascending ID order.
  virtual void logoutAllDevices() = 0;
  virtual void stopAlarmCapture() = 0;
  virtual void stopRecordDirWorker() = 0;
  // The system log's logoff entry of the current user, written before the
  // database stops so that the stop's flush keeps it.
  virtual void logUserLogoff() = 0;
  // Stops the database thread after writing the pending statements; false
  // when there was a database to stop and it could not be flushed.
  virtual bool stopDatabaseWithFlush() = 0;
  virtual void deleteFaceCache() = 0;

  // ---- device-login mode ----
  virtual void closeWebSession() = 0;
  virtual void logoutLoginDevice() = 0;
  virtual void stopDatabaseNoFlush() = 0;
  virtual void stopFaceThread() = 0;

  // The worker threads the closing splash waits for.
  virtual QVCloseFlashWatch threadWatch() = 0;
};
