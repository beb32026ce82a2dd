/*
 * Keeps the log of step names in order and leaves the answer to stopRecordings either with the
 * test or with the event loop.
 */
#include "app/close/RecordingCloseSteps.h"

#include <QCoreApplication>

namespace qvtest {

std::shared_ptr<RecordingCloseSteps> RecordingCloseSteps::quick() {
  auto steps = std::make_shared<RecordingCloseSteps>();
  steps->answerRecordingsAtOnce = true;
  steps->threadsRunning = false;
  // Moves 4000 ms on at each reading, so two readings in a row differ by more than 3000 ms.
  steps->clock = [now = qint64(0)]() mutable { return now += 4000; };
  return steps;
}

void RecordingCloseSteps::stopRecordings(std::function<void(bool)> done) {
  order << "stopRecordings";
  if (!answerRecordingsAtOnce) {
    recordDone = std::move(done);
    return;
  }
  QMetaObject::invokeMethod(QCoreApplication::instance(), [done] { done(true); }, Qt::QueuedConnection);
}

bool RecordingCloseSteps::stopDatabaseWithFlush() {
  order << "stopDatabaseWithFlush";
  threadsRunning = false;
  return flushOk;
}

QVCloseFlashWatch RecordingCloseSteps::threadWatch() {
  QVCloseFlashWatch watch;
  // Holds this, so the steps must outlive the watch.
  watch.databaseThread = [this] { return threadsRunning; };
  watch.nowMs = clock;
  return watch;
}

}  // namespace qvtest
