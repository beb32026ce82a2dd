// A worker thread of its own for a part of the program: an optional periodic
// job and a queue of one-off jobs, run one after the other on that thread.
// The wrapper lives in the thread that creates it (the main thread); its
// worker object lives in the worker thread and runs every job there.
#pragma once

#include <QObject>
#include <functional>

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
  void setRunAtStart(bool runAtStart) { m_runAtStart = runAtStart; }
  // Ends the periodic timer (on the worker thread).
  void dropTimer();

 public slots:
  void startTimer();
  void timeOutWork();
  void Work(threadCallback job);
  void stopWorkSlot();

 signals:
  void workFinished();

 private:
  QTimer* m_timer = nullptr;
  bool m_runAtStart = false;
  int m_intervalMs = 0;
  threadCallback m_job;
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
  void postWorkSig(threadCallback job);
  void stopWorkSig();

 private:
  QThread* m_thread = nullptr;
  qvDiskThreadWork* m_work = nullptr;
  bool m_startConnected = false;
};
