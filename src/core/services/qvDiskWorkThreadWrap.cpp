#include "core/services/qvDiskWorkThreadWrap.h"

#include <QThread>
#include <QTimer>

void qvDiskThreadWork::setTimer(int intervalMs, threadCallback job) {
  m_intervalMs = intervalMs;
  m_job = std::move(job);
}

void qvDiskThreadWork::startTimer() {
  if (m_timer || m_intervalMs <= 0) return;
  m_timer = new QTimer(this);
  m_timer->setInterval(m_intervalMs);
  connect(m_timer, &QTimer::timeout, this, &qvDiskThreadWork::timeOutWork);
  if (m_runAtStart && m_job) m_job();
  m_timer->start();
}

void qvDiskThreadWork::timeOutWork() {
  if (m_job) m_job();
}

void qvDiskThreadWork::Work(threadCallback job) {
  if (job) job();
}

void qvDiskThreadWork::dropTimer() {
  delete m_timer;
  m_timer = nullptr;
}

void qvDiskThreadWork::stopWorkSlot() {
  dropTimer();
  m_job = nullptr;
  emit workFinished();
}

qvDiskWorkThreadWrap::qvDiskWorkThreadWrap(QObject* parent) : QObject(parent) {
  qRegisterMetaType<threadCallback>("threadCallback");
  m_thread = new QThread(this);
  m_work = new qvDiskThreadWork();
  m_work->moveToThread(m_thread);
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
  if (intervalMs > 0 && !m_startConnected) {
    connect(m_thread, &QThread::started, m_work, &qvDiskThreadWork::startTimer);
    m_startConnected = true;
  }
  m_thread->start(QThread::InheritPriority);
}

void qvDiskWorkThreadWrap::postWork(threadCallback job) { emit postWorkSig(std::move(job)); }

void qvDiskWorkThreadWrap::stopWork() { emit stopWorkSig(); }

bool qvDiskWorkThreadWrap::isThreadRun() const { return m_thread && m_thread->isRunning(); }

void qvDiskWorkThreadWrap::exitThread() {
  if (!m_thread->isRunning()) return;
  m_thread->exit(0);
  m_thread->wait();
}
