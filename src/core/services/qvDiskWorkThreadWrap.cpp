/*
 * Runs jobs one at a time on a dedicated thread. postWork puts the job in the worker's locked
 * queue and emits a signal without arguments, which reaches Work as an event on that thread. A
 * stop takes the same route to stopWorkSlot, whose workFinished brings control back to exitThread
 * on the wrapper's thread, where the join happens. The timer is created, fired and deleted on the
 * worker thread only.
 */
#include "core/services/qvDiskWorkThreadWrap.h"

#include <QThread>
#include <QTimer>

void qvDiskThreadWork::setTimer(int intervalMs, threadCallback job) {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_intervalMs = intervalMs;
  m_job = std::move(job);
}

void qvDiskThreadWork::setRunAtStart(bool runAtStart) {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_runAtStart = runAtStart;
}

// Hands out a copy so that the job runs without the mutex held.
threadCallback qvDiskThreadWork::periodicJob() {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_job;
}

void qvDiskThreadWork::startTimer() {
  int intervalMs = 0;
  bool runAtStart = false;
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    intervalMs = m_intervalMs;
    runAtStart = m_runAtStart;
  }
  // The started connection survives a finished run, so a later start with interval 0 still arrives
  // here and must make no timer.
  if (m_timer || intervalMs <= 0) return;
  m_timer = new QTimer(this);
  m_timer->setInterval(intervalMs);
  connect(m_timer, &QTimer::timeout, this, &qvDiskThreadWork::timeOutWork);
  // The timer starts after this first run: with an interval of 5000 ms and a job taking 2000 ms,
  // the second run is due about 7000 ms after the start.
  if (runAtStart)
    if (threadCallback job = periodicJob()) job();
  m_timer->start();
}

void qvDiskThreadWork::timeOutWork() {
  if (threadCallback job = periodicJob()) job();
}

void qvDiskThreadWork::enqueue(threadCallback job) {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_jobs.push_back(std::move(job));
}

void qvDiskThreadWork::Work() {
  threadCallback job;
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_jobs.empty()) return;
    // Moved out under the lock and run after it, so a job may post further jobs.
    job = std::move(m_jobs.front());
    m_jobs.pop_front();
  }
  if (job) job();
}

void qvDiskThreadWork::joined() { std::lock_guard<std::mutex> lock(m_mutex); }

void qvDiskThreadWork::dropTimer() {
  delete m_timer;
  m_timer = nullptr;
}

void qvDiskThreadWork::stopWorkSlot() {
  dropTimer();
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_job = nullptr;
  }
  emit workFinished();
}

qvDiskWorkThreadWrap::qvDiskWorkThreadWrap(QObject* parent) : QObject(parent) {
  qRegisterMetaType<threadCallback>("threadCallback");
  m_thread = new QThread(this);
  // Has no parent, since Qt refuses to move an object with a parent to another thread; the
  // destructor deletes it instead.
  m_work = new qvDiskThreadWork();
  m_work->moveToThread(m_thread);
  // Sender and receiver live in different threads, so this call is queued. Run directly,
  // exitThread would make the worker thread wait for itself.
  connect(m_work, &qvDiskThreadWork::workFinished, this, &qvDiskWorkThreadWrap::exitThread);
  connect(this, &qvDiskWorkThreadWrap::stopWorkSig, m_work, &qvDiskThreadWork::stopWorkSlot);
  connect(this, &qvDiskWorkThreadWrap::postWorkSig, m_work, &qvDiskThreadWork::Work);
  // However the thread ends, its timer goes with it, on the thread that owns
  // it; a later start makes a fresh one.
  qvDiskThreadWork* work = m_work;
  connect(m_thread, &QThread::finished, m_work, [work] { work->dropTimer(); }, Qt::DirectConnection);
}

qvDiskWorkThreadWrap::~qvDiskWorkThreadWrap() {
  exitThread();
  // The worker belongs to the ended thread, where nothing runs any more.
  delete m_work;
}

void qvDiskWorkThreadWrap::startWork(int intervalMs, threadCallback job, bool runAtStart) {
  if (m_thread->isRunning()) return;
  m_work->setTimer(intervalMs, std::move(job));
  m_work->setRunAtStart(runAtStart);
  // Without the flag each restart would add another connection, and startTimer would be called
  // several times per start.
  if (intervalMs > 0 && !m_startConnected) {
    connect(m_thread, &QThread::started, m_work, &qvDiskThreadWork::startTimer);
    m_startConnected = true;
  }
  m_thread->start(QThread::InheritPriority);
}

void qvDiskWorkThreadWrap::postWork(threadCallback job) {
  if (!job) return;
  // One wake-up per job, in posting order, so that a stop queued later
  // still runs behind every job posted before it.
  m_work->enqueue(std::move(job));
  emit postWorkSig();
}

void qvDiskWorkThreadWrap::stopWork() { emit stopWorkSig(); }

bool qvDiskWorkThreadWrap::isThreadRun() const { return m_thread && m_thread->isRunning(); }

void qvDiskWorkThreadWrap::exitThread() {
  if (!m_thread->isRunning()) return;
  // exit only tells the event loop to return, so the current job finishes first and wait blocks
  // the caller that long. A job that itself waits for the calling thread would deadlock here.
  m_thread->exit(0);
  m_thread->wait();
  m_work->joined();
}
