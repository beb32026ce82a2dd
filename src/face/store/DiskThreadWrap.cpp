/*
 * Passes each request to a worker in its own thread and the worker's reports back. The public
 * calls only emit signals; as the worker lives in m_thread, its slots run there in the order of
 * the emits, and its reports are queued back to this object's thread. getDkWrap and destroyStore
 * handle the one process-wide instance under g_storeMutex.
 */
#include "face/store/DiskThreadWrap.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QMetaType>
#include <atomic>
#include <mutex>

#include "face/FaceLog.h"

Q_DECLARE_METATYPE(diskCallback)
Q_DECLARE_METATYPE(facePicCallback)

namespace {

std::mutex g_storeMutex;
DiskThreadWrap* g_store = nullptr;
// Stays set once the store is deleted, so that a late getDkWrap() does not make a second one.
std::atomic<bool> g_storeEnded{false};

void destroyStore() {
  std::lock_guard<std::mutex> lock(g_storeMutex);
  delete g_store;
  g_store = nullptr;
  g_storeEnded = true;
}

}  // namespace

DiskThreadWrap::DiskThreadWrap() {
  // Queued calls copy their arguments by registered type, so this comes before the first emit,
  // under the names the signals use.
  qRegisterMetaType<diskCallback>("diskCallback");
  qRegisterMetaType<facePicCallback>("facePicCallback");
  qRegisterMetaType<QList<QJsonObject>>("facePicData");
  m_thread = new QThread(this);
  // Made without a parent, since an object that has one cannot be moved to another thread.
  m_worker = new DiskThreadWork;
  connect(this, &DiskThreadWrap::saveDataSig, m_worker, &DiskThreadWork::SaveDataSlot);
  connect(this, &DiskThreadWrap::getDataSig, m_worker, &DiskThreadWork::GetDataSlot);
  connect(this, &DiskThreadWrap::removeFilesSig, m_worker, &DiskThreadWork::removeFilesSlot);
  connect(this, &DiskThreadWrap::emptyFolderSig, m_worker, &DiskThreadWork::emptyFolderSlot);
  connect(m_worker, &DiskThreadWork::WriteFinished, this, &DiskThreadWrap::writeFinishedResp);
  connect(m_worker, &DiskThreadWork::diskWorkFinished, this, &DiskThreadWrap::stopDiskWork);
  connect(this, &DiskThreadWrap::delDiskSig, m_worker, &DiskThreadWork::delDiskSlot);
  m_worker->moveToThread(m_thread);
  m_thread->start(QThread::InheritPriority);
}

DiskThreadWrap::~DiskThreadWrap() {
  // The thread has to end before the worker is deleted here and before QObject deletes m_thread as
  // a child.
  m_thread->quit();
  m_thread->wait();
  delete m_worker;  // its thread has ended: no slot of it runs any more
}

DiskThreadWrap* DiskThreadWrap::getDkWrap() {
  std::lock_guard<std::mutex> lock(g_storeMutex);
  if (g_store == nullptr && !g_storeEnded && QCoreApplication::instance() != nullptr) {
    g_store = new DiskThreadWrap;
    qAddPostRoutine(destroyStore);
  }
  return g_store;
}

DiskThreadWrap* DiskThreadWrap::made() {
  std::lock_guard<std::mutex> lock(g_storeMutex);
  return g_store;
}

void DiskThreadWrap::saveData(QJsonObject entry, const QString& path, diskCallback callback) {
  emit saveDataSig(std::move(entry), path, std::move(callback));
}

void DiskThreadWrap::getData(const QStringList& paths, facePicCallback callback) {
  emit getDataSig(paths, std::move(callback));
}

void DiskThreadWrap::removeFiles(const QStringList& paths) {
  if (!paths.isEmpty()) emit removeFilesSig(paths);
}

void DiskThreadWrap::emptyFolder(const QString& folder) { emit emptyFolderSig(folder); }

void DiskThreadWrap::delDisk(const QString& folder) { emit delDiskSig(folder); }

bool DiskThreadWrap::isThreadWork() const { return m_thread->isRunning(); }

// Has to run outside m_thread, which cannot wait for itself; diskWorkFinished arrives queued, so
// it does. The stopped store stays in place, and getDkWrap() goes on returning it.
void DiskThreadWrap::stopDiskWork() {
  QElapsedTimer waited;
  waited.start();
  m_thread->quit();
  m_thread->wait();
  qCDebug(lcFace) << "wait time:" << waited.elapsed();
}

void DiskThreadWrap::writeFinishedResp(QString path, bool ok) { emit WriteFinishSig(path, ok); }
