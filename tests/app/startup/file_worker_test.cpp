// The file-job worker: jobs posted from several threads run one at a time
// on the worker thread, each thread's in the order posted; an empty job is
// skipped; the jobs posted before the end still run; the instance answers
// null after it went.
#include <gtest/gtest.h>

#include <QMutex>
#include <QThread>
#include <atomic>
#include <vector>

#include "app/startup/qvFileOpt.h"
#include "support/qt/QtTestWait.h"

namespace qvtest {
namespace {

TEST(FileJobWorker, JobsRunInOrderOneAtATimeOffTheCallersThread) {
  qvFileOpt* worker = qvFileOpt::getFileOpt();
  ASSERT_NE(worker, nullptr);
  EXPECT_EQ(worker, qvFileOpt::getFileOpt());

  QMutex lock;
  std::vector<int> order;
  std::atomic<int> running{0};
  std::atomic<bool> overlapped{false};
  std::atomic<bool> onCaller{false};
  QThread* caller = QThread::currentThread();
  auto job = [&](int n) {
    return [&, n] {
      if (running.fetch_add(1) != 0) overlapped = true;
      if (QThread::currentThread() == caller) onCaller = true;
      QThread::usleep(200);  // widens the window in which an overlap would show
      {
        QMutexLocker hold(&lock);
        order.push_back(n);
      }
      running.fetch_sub(1);
    };
  };
  // Two posting threads, 100 jobs each, with an empty job between.
  std::vector<QThread*> threads;
  for (int base : {0, 1000}) {
    threads.push_back(QThread::create([&, base] {
      for (int i = 0; i < 100; ++i) {
        worker->fileOptReq(job(base + i));
        if (i == 50) worker->fileOptReq(fileCallback());
      }
    }));
    threads.back()->start();
  }
  for (QThread* t : threads) {
    t->wait();
    delete t;
  }
  ASSERT_TRUE(waitUntil([&] {
    QMutexLocker hold(&lock);
    return order.size() == 200;
  }));
  EXPECT_FALSE(overlapped);
  EXPECT_FALSE(onCaller);
  std::vector<int> first, second;
  for (int n : order) (n < 1000 ? first : second).push_back(n);
  for (size_t i = 0; i < first.size(); ++i) EXPECT_EQ(first[i], static_cast<int>(i));
  for (size_t i = 0; i < second.size(); ++i) EXPECT_EQ(second[i], 1000 + static_cast<int>(i));

  // Jobs posted right before the end still run; afterwards there is none.
  std::atomic<int> late{0};
  for (int i = 0; i < 20; ++i) worker->fileOptReq([&] { late.fetch_add(1); });
  qvFileOpt::destroyInstance();
  EXPECT_EQ(late.load(), 20);
  EXPECT_EQ(qvFileOpt::getFileOpt(), nullptr);
}

}  // namespace
}  // namespace qvtest
