// The close steps of the running program, on the services that exist in
// this build: the device table's devices, the device of device login and
// the database thread. The local-record, alarm-capture, face-data and
// record-directory workers are reached through the service registry once
// their subsystems register them; until then there is nothing of theirs to
// stop and their steps only log that they were skipped.
#pragma once

#include "app/close/QVCloseSteps.h"

class QVAppCloseSteps : public QVCloseSteps {
 public:
  void stopRecordings(std::function<void(bool stopped)> done) override;
  void logoutAllDevices() override;
  void stopAlarmCapture() override;
  void stopRecordDirWorker() override;
  void logUserLogoff() override;
  bool stopDatabaseWithFlush() override;
  void deleteFaceCache() override;
  void closeWebSession() override;
  void logoutLoginDevice() override;
  void stopDatabaseNoFlush() override;
  void stopFaceThread() override;
  QVCloseFlashWatch threadWatch() override;
};
