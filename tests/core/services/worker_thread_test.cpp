// The worker-thread wrapper: periodic and posted jobs on a thread of their
// own, in order, the stop behind queued jobs, restarts, and a wrapper that
// goes while its thread runs.
#include <gtest/gtest.h>

#include <QMutex>
#include <QMutexLocker>
#include <QSemaphore>
#include <QThread>
#include <atomic>
#include <memory>
#include <vector>

#include "core/services/qvDiskWorkThreadWrap.h"
#include "support/qt/QtTestWait.h"

namespace {

// What jobs did, in order, with the threads they ran on.
struct JobLog {
  QMutex lock;
  std::vector<int> order;
  std::vector<QThread*> threads;
  void add(int id) {
    QMutexLocker locker(&lock);
    order.push_back(id);
    threads.push_back(QThread::currentThread());
  }
  std::vector<int> snapshot() {
    QMutexLocker locker(&lock);
    return order;
  }
};

TEST(WorkerThread, PostedJobsRunInOrderOnTheWorkerThread) {
  qvDiskWorkThreadWrap wrap;
  JobLog log;
  // Posted before the start: they wait for it.
  wrap.postWork([&] { log.add(1); });
  wrap.startWork(0, threadCallback(), false);
  wrap.postWork([&] { log.add(2); });
  wrap.postWork(threadCallback());  // ignored
  wrap.postWork([&] { log.add(3); });
  ASSERT_TRUE(qvtest::waitUntil([&] { return log.snapshot().size() == 3; }));
  EXPECT_EQ(log.snapshot(), (std::vector<int>{1, 2, 3}));
  for (QThread* t : log.threads) {
    EXPECT_NE(t, QThread::currentThread());
    EXPECT_EQ(t, log.threads.front());
  }
  wrap.stopWork();
  ASSERT_TRUE(qvtest::waitUntil([&] { return !wrap.isThreadRun(); }));
}

TEST(WorkerThread, PeriodicJobRunsAtStartThenByItsInterval) {
  // Run at start: once as soon as the thread starts, before any posted job;
  // a long interval keeps it at that one run.
  qvDiskWorkThreadWrap atStart;
  std::atomic<int> startRuns{0};
  int runsSeenByFirstJob = -1;
  QSemaphore posted;
  atStart.startWork(60000, [&] { ++startRuns; }, true);
  atStart.postWork([&] {
    runsSeenByFirstJob = startRuns.load();
    posted.release();
  });
  ASSERT_TRUE(posted.tryAcquire(1, 10000));
  EXPECT_EQ(runsSeenByFirstJob, 1);

  // Without it nothing runs before the first interval.
  qvDiskWorkThreadWrap late;
  std::atomic<int> lateRuns{0};
  late.startWork(60000, [&] { ++lateRuns; }, false);
  late.postWork([&] { posted.release(); });
  ASSERT_TRUE(posted.tryAcquire(1, 10000));
  EXPECT_EQ(lateRuns.load(), 0);

  // A short interval keeps running it until the stop.
  qvDiskWorkThreadWrap ticking;
  std::atomic<int> ticks{0};
  ticking.startWork(10, [&] { ++ticks; }, false);
  ASSERT_TRUE(qvtest::waitUntil([&] { return ticks.load() >= 3; }));
  ticking.stopWork();
  ASSERT_TRUE(qvtest::waitUntil([&] { return !ticking.isThreadRun(); }));
}

TEST(WorkerThread, StopRunsQueuedJobsFirst) {
  qvDiskWorkThreadWrap wrap;
  JobLog log;
  QSemaphore gate;
  wrap.startWork(0, threadCallback(), false);
  wrap.postWork([&] { gate.acquire(); log.add(1); });  // holds the queue
  wrap.postWork([&] { log.add(2); });
  wrap.postWork([&] { log.add(3); });
  wrap.stopWork();
  gate.release();
  ASSERT_TRUE(qvtest::waitUntil([&] { return !wrap.isThreadRun(); }));
  EXPECT_EQ(log.snapshot(), (std::vector<int>{1, 2, 3}));
}

TEST(WorkerThread, ExitJoinsTheThreadAndTheWrapperStartsAgain) {
  qvDiskWorkThreadWrap never;
  never.exitThread();  // never started: returns at once
  EXPECT_FALSE(never.isThreadRun());

  qvDiskWorkThreadWrap wrap;
  JobLog log;
  wrap.startWork(0, threadCallback(), false);
  wrap.postWork([&] { log.add(1); });
  ASSERT_TRUE(qvtest::waitUntil([&] { return log.snapshot().size() == 1; }));
  wrap.exitThread();
  EXPECT_FALSE(wrap.isThreadRun());  // joined before it returned

  // Posted while stopped: waits for the next start.
  wrap.postWork([&] { log.add(2); });
  wrap.startWork(0, threadCallback(), false);
  wrap.postWork([&] { log.add(3); });
  ASSERT_TRUE(qvtest::waitUntil([&] { return log.snapshot().size() == 3; }));
  EXPECT_EQ(log.snapshot(), (std::vector<int>{1, 2, 3}));
  wrap.startWork(0, [&] { log.add(99); }, true);  // already running: nothing happens
  EXPECT_TRUE(wrap.isThreadRun());
  wrap.exitThread();
  EXPECT_EQ(log.snapshot(), (std::vector<int>{1, 2, 3}));
}

TEST(WorkerThread, DestroyingTheWrapperJoinsItsThread) {
  std::atomic<int> runs{0};
  std::atomic<bool> finished{false};
  {
    qvDiskWorkThreadWrap wrap;
    QSemaphore known;
    QThread* worker = nullptr;
    wrap.startWork(5, [&] { ++runs; }, true);
    wrap.postWork([&] {
      worker = QThread::currentThread();
      known.release();
    });
    ASSERT_TRUE(known.tryAcquire(1, 10000));
    QObject::connect(worker, &QThread::finished, worker, [&] { finished = true; }, Qt::DirectConnection);
    ASSERT_TRUE(qvtest::waitUntil([&] { return runs.load() >= 2; }));
  }
  // The thread had ended before the wrapper was gone (a running QThread
  // destroyed would abort the program).
  EXPECT_TRUE(finished.load());
}

}  // namespace
