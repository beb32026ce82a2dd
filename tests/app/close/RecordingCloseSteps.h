// Close steps for the tests of the close sequence and the main window: each
// step only records its name, in order; the record worker answers when the
// test says so (or at once, queued), the watched threads run until the
// database stops, and the splash's clock is the test's.
#pragma once

#include <QStringList>
#include <functional>
#include <memory>

#include "app/close/QVCloseSteps.h"

namespace qvtest {

class RecordingCloseSteps : public QVCloseSteps {
 public:
  // Steps whose workers end at once, past the splash's minimum time on its
  // first tick.
  static std::shared_ptr<RecordingCloseSteps> quick();

  QStringList order;
  // The record worker's answer, kept until the test gives it.
  std::function<void(bool)> recordDone;
  // Answer the recordings' stop at once (queued) with true.
  bool answerRecordingsAtOnce = false;
  bool flushOk = true;
  bool threadsRunning = true;
  std::function<qint64()> clock;

  void stopRecordings(std::function<void(bool)> done) override;
  void logoutAllDevices() override { order << "logoutAllDevices"; }
  void stopAlarmCapture() override { order << "stopAlarmCapture"; }
  void stopRecordDirWorker() override { order << "stopRecordDirWorker"; }
  void logUserLogoff() override { order << "logUserLogoff"; }
  bool stopDatabaseWithFlush() override;
  void deleteFaceCache() override { order << "deleteFaceCache"; }
  void closeWebSession() override { order << "closeWebSession"; }
  void logoutLoginDevice() override { order << "logoutLoginDevice"; }
  void stopDatabaseNoFlush() override { order << "stopDatabaseNoFlush"; }
  void stopFaceThread() override { order << "stopFaceThread"; }
  QVCloseFlashWatch threadWatch() override;
};

}  // namespace qvtest
