/*
 * Runs jobs one after another on one worker thread: fileOptReq emits postFileOpt, which is queued
 * to the worker's event loop.
 */
#include "app/startup/qvFileOpt.h"

#include <QMutexLocker>

#include "app/startup/qvFileWork.h"

QMutex qvFileOpt::s_mutex;
qvFileOpt* qvFileOpt::s_instance = nullptr;
bool qvFileOpt::s_destroyed = false;

qvFileOpt::qvFileOpt() {
  // A queued signal stores its argument until delivery, so the type must be registered before the
  // first job is posted.
  qRegisterMetaType<fileCallback>("fileCallback");
  m_pThread = new QThread(this);
  auto* work = new qvFileWork;
  connect(this, &qvFileOpt::postFileOpt, work, &qvFileWork::recvFileOpt);
  // The worker goes with its thread's end.
  connect(m_pThread, &QThread::finished, work, &QObject::deleteLater);
  work->moveToThread(m_pThread);
  m_pThread->start(QThread::InheritPriority);
}

qvFileOpt::~qvFileOpt() {
  // Jobs already posted run first: the quit travels behind them as a job.
  QThread* thread = m_pThread;
  emit postFileOpt([thread] { thread->quit(); });
  m_pThread->wait();
}

qvFileOpt* qvFileOpt::getFileOpt() {
  QMutexLocker lock(&s_mutex);
  if (!s_instance && !s_destroyed) s_instance = new qvFileOpt;
  return s_instance;
}

void qvFileOpt::destroyInstance() {
  qvFileOpt* instance = nullptr;
  {
    QMutexLocker lock(&s_mutex);
    instance = s_instance;
    s_instance = nullptr;
    s_destroyed = true;
  }
  // Deleted with the lock released: the destructor waits for pending jobs, and a job calling
  // getFileOpt would otherwise deadlock.
  delete instance;
}

void qvFileOpt::fileOptReq(fileCallback job) { emit postFileOpt(std::move(job)); }
