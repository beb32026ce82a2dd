// A worker thread of its own for a part of the program: an optional periodic
// job and a queue of one-off jobs, run one after the other on that thread.
// The wrapper lives in the thread that creates it (the main thread); its
// worker object lives in the worker thread and runs every job there. Jobs
// and the periodic job pass through a queue under a mutex of our own rather
// than as arguments of Qt's queued calls, whose locking ThreadSanitizer
// cannot see; a queued call without arguments only wakes the worker.
#pragma once

#include <QObject>
#include <deque>
#include <functional>
#include <mutex>

class QThread;
class QTimer;

using threadCallback = std::function<void()>;
Q_DECLARE_METATYPE(threadCallback)

class qvDiskThreadWork : public QObject {
  Q_OBJECT

 public:
  qvDiskThreadWork() = default;
  // Stores the interval and the periodic job without touching the timer.
  void setTimer(int intervalMs, threadCallback job);
  void setRunAtStart(bool runAtStart);
  // Ends the periodic timer (on the worker thread).
  void dropTimer();
  // Appends a one-off job; the next Work() call runs the oldest.
  void enqueue(threadCallback job);
  // Orders everything the worker thread did before it ended before the
  // caller's next access (the owner calls it after joining the thread).
  void joined();

 public slots:
  void startTimer();
  void timeOutWork();
  void Work();
  void stopWorkSlot();

 signals:
  void workFinished();

 private:
  threadCallback periodicJob();

  QTimer* m_timer = nullptr;
  std::mutex m_mutex;  // guards the three members below
  bool m_runAtStart = false;
  int m_intervalMs = 0;
  threadCallback m_job;
  std::deque<threadCallback> m_jobs;
};

class qvDiskWorkThreadWrap : public QObject {
  Q_OBJECT

 public:
  explicit qvDiskWorkThreadWrap(QObject* parent = nullptr);
  // Ends and joins a thread that still runs (after the job that runs now;
  // jobs still queued are not run).
  ~qvDiskWorkThreadWrap() override;

  // Starts the thread; with an interval above 0 the job also runs every
  // intervalMs (once at once first when runAtStart). May be called again on a
  // wrapper whose thread has finished; starting a running thread does nothing.
  void startWork(int intervalMs, threadCallback job, bool runAtStart);
  // Queues a one-off job behind the jobs posted before it (empty jobs are
  // ignored). Jobs posted before startWork run once the thread starts.
  void postWork(threadCallback job);
  // Queues the stop behind the jobs already posted: they run, then the
  // periodic job ends and the thread ends (joined by the wrapper's thread
  // when it gets the worker's notice).
  void stopWork();
  bool isThreadRun() const;

 public slots:
  // Ends the thread after the job that runs now and waits for it.
  void exitThread();

 signals:
  void postWorkSig();
  void stopWorkSig();

 private:
  QThread* m_thread = nullptr;
  qvDiskThreadWork* m_work = nullptr;
  bool m_startConnected = false;
};
