/*
 * Makes asynchronous file jobs look like blocking calls to the page. A job call sets m_jobRunning,
 * hands the work to the worker thread by a signal or to the conversion, and then sits in
 * startWaitting, whose nested event loop lets the finishing signal arrive. The finishing slot
 * calls endJob first, which closes the dialog, ends the thread and releases the waiting call, and
 * then reports the result. m_jobRunning admits one job at a time: a job call made while it is set
 * returns without doing anything.
 */
#include "localplayback/files/FileManagementWork.h"

#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QThread>

#include "core/device/DeviceIteminfo.h"
#include "core/files/LocalFilesLog.h"
#include "core/files/QVLocalFileName.h"
#include "core/services/Model_ServiceLocator.h"
#include "core/services/QVNotice.h"
#include "core/services/QVServiceApis.h"
#include "core/services/QVTextSource.h"
#include "core/tree/qvChannelData.h"
#include "localplayback/files/FileCopyWorker.h"
#include "widgets/QVBusyDialog.h"

namespace {

constexpr int kTextConvertFailed = 634;
constexpr int kTextConvertDeleted = 635;
constexpr int kTextDeleted = 636;
constexpr int kTextDeleteFailed = 4840;
constexpr int kTextCopyFailed = 4841;
constexpr int kTextSearchCancelled = 4842;
constexpr int kTextDeleteCancelled = 4843;
constexpr int kTextCopyCancelled = 4844;
constexpr int kTextConvertCancelled = 4845;
constexpr int kTextConvertTimedOut = 4846;

// From the file name's last dot on; empty without one (a dot of a folder
// is no extension).
QString extensionOf(const QString& path) {
  const QString name = QFileInfo(path).fileName();
  const int dot = name.lastIndexOf(QLatin1Char('.'));
  return dot < 0 ? QString() : name.mid(dot);
}

}  // namespace

// The worker gets no parent, since Qt cannot move an object with a parent to another thread; the
// destructor deletes it instead. The connections may precede moveToThread because an automatic
// connection picks direct or queued delivery at each emit. QVFileSearch is registered because a
// queued signal has to copy it.
FileManagementWork::FileManagementWork(QObject* parent) : QObject(parent), m_worker(new FileCopyWorker) {
  qRegisterMetaType<QVFileSearch>("QVFileSearch");
  connect(m_worker, &FileCopyWorker::workFinished, this, &FileManagementWork::doCopyFinished);
  connect(m_worker, &FileCopyWorker::removeWorkFinished, this, &FileManagementWork::doRemoveFinished);
  connect(m_worker, &FileCopyWorker::searchFinished, this, &FileManagementWork::doSearchFinished);
  connect(this, &FileManagementWork::removeFile, m_worker, &FileCopyWorker::doRemove);
  connect(this, &FileManagementWork::addCopyFile, m_worker, &FileCopyWorker::doCopy);
  connect(this, &FileManagementWork::searchRequest, m_worker, &FileCopyWorker::doSearchFile);
  connect(this, &FileManagementWork::addCopyFileToDir, m_worker, &FileCopyWorker::doCopFileToDir);
  connect(&m_conversion, &QVRecordConversion::finished, this, &FileManagementWork::onConversionFinished);
  m_thread = new QThread(this);
  m_thread->setObjectName(QStringLiteral("qv-file-work"));
  m_worker->moveToThread(m_thread);
}

FileManagementWork::~FileManagementWork() {
  // The order matters: the flag makes a running job stop early, quit and wait then end the thread,
  // and only after that can the worker be deleted without a slot still running in it.
  m_worker->requestCancel();
  m_thread->quit();
  m_thread->wait();
  delete m_worker;
}

void FileManagementWork::setGroupData(qvGroupData* group) { m_group = group; }

void FileManagementWork::searchFileWorker(QVFileSearch search) {
  if (m_jobRunning) return;
  beginThreadJob();
  emit searchRequest(search);
  startWaitting();
}

void FileManagementWork::removeFileWorker(const QStringList& files, bool records) {
  if (m_jobRunning || files.isEmpty()) return;
  beginThreadJob();
  // Set after beginThreadJob, which resets the count to 0.
  m_jobFiles = files.size();
  emit removeFile(files, records);
  startWaitting();
}

void FileManagementWork::copyFileWorker(const QStringList& list, bool records) {
  if (m_jobRunning || list.size() < 2) return;
  m_recordCopy = records;
  // With fewer than two entries already refused, this means exactly one source and its target.
  if (records && list.size() < 3 && needConver(list.first(), list.last())) {
    if (m_searchIn) {
      QVNotice::show(QVNoticeType::Failure, coreText(kTextConvertDeleted));
      return;
    }
    m_targetPath = list.last();
    // Set before the start, so that a finish reported during it can clear the flag and
    // startWaitting then returns at once. A failed start has to clear it here, or later jobs would
    // be refused.
    m_jobRunning = true;
    if (!startConverVideo(list.first(), list.last())) {
      m_jobRunning = false;
      QVNotice::show(QVNoticeType::Failure, coreText(kTextConvertFailed));
      return;
    }
    startWaitting();
    return;
  }
  beginThreadJob();
  m_jobFiles = list.size() - 1;
  if (list.size() == 2) {
    m_targetPath = list.last();
    emit addCopyFile(list.first(), list.last());
  } else {
    // The notice can name one file only, so it names the first copy: for a.mp4, b.mp4 and the
    // folder D:/out that is D:/out/a.mp4, with m_jobFiles at 2.
    m_targetPath = QDir(list.last()).filePath(QFileInfo(list.first()).fileName());
    emit addCopyFileToDir(list.mid(0, list.size() - 1), list.last());
  }
  startWaitting();
}

bool FileManagementWork::needConver(const QString& source, const QString& target) {
  return extensionOf(source) != extensionOf(target);
}

quint64 FileManagementWork::getChannelIDByName(const QString& path) {
  return QFileInfo::exists(path) ? QVLocalFileName::read(path).channel : 0;
}

bool FileManagementWork::startConverVideo(const QString& source, const QString& target) {
  const quint64 channelId = getChannelIDByName(source);
  // The group is held by a QPointer and reads as null once it has been deleted; the conversion
  // then fails like one with an unknown channel.
  qvGroupData* group = m_group.data();
  auto* channel = group ? qobject_cast<qvChannelData*>(group->getChilByID(channelId)) : nullptr;
  if (!channel) {
    qCWarning(lcLocalFiles) << "no channel" << channelId << "in the group for the conversion of" << source;
    return false;
  }
  DeviceIteminfo* device = channel->getDevice();
  devBase* dev = device ? device->m_dev : nullptr;
  if (!dev) {
    qCWarning(lcLocalFiles) << "the device of channel" << channelId << "is not logged in: no conversion of" << source;
    return false;
  }
  return m_conversion.start(QVRecordConversion::playerOf(dev), source, target);
}

void FileManagementWork::startWaitting() {
  // A job that has already ended must not be waited for: nothing would come to close the dialog or
  // quit the loop.
  if (m_busy.isShown() || !m_jobRunning) return;
  if (qobject_cast<QApplication*>(QCoreApplication::instance())) {
    WaitingDialog* dialog = m_busy.make(nullptr, WaitingDialog::WithClose, m_dialogCentre);
    connect(dialog, &WaitingDialog::canselProcessReq, this, &FileManagementWork::cancelJob);
    m_busy.exec();
  }
  // Closed by the operator: the job ends at its next step (what it began
  // writing removed) before the call returns.
  if (m_jobRunning) {
    QEventLoop loop;
    m_endLoop = &loop;
    loop.exec();
    m_endLoop = nullptr;
  }
}

// Blocks until the worker's current slot has returned. The worker object stays tied to the thread,
// which beginThreadJob starts again for the next job.
void FileManagementWork::stopWaitting() {
  m_busy.stop();
  if (m_thread->isRunning()) {
    m_thread->quit();
    m_thread->wait();
  }
}

// For a thread job this only raises the flag; m_jobRunning stays set until the finishing signal
// arrives, so no new job can slip in between.
void FileManagementWork::cancelJob() {
  if (!m_jobRunning) return;
  qCInfo(lcLocalFiles) << "the operator cancelled the running file job";
  if (m_conversion.isRunning())
    m_conversion.cancel();
  else
    m_worker->requestCancel();
}

void FileManagementWork::beginThreadJob() {
  m_jobRunning = true;
  m_jobFiles = 0;
  // Cleared before the job's signal goes out, else a cancel of the previous job would end this one
  // at its first check.
  m_worker->clearCancel();
  m_thread->start();
}

void FileManagementWork::endJob() {
  stopWaitting();
  m_jobRunning = false;
  // m_endLoop is set only while startWaitting is in its second wait; a job that ends under the
  // open dialog finds it null.
  if (m_endLoop) m_endLoop->quit();
}

void FileManagementWork::doCopyFinished(int done, int failed, bool cancelled) {
  endJob();
  // A cancelled job reports against the number of files it was given, since the rest were never
  // tried: 2 of 5. A finished one reports failures against those tried: with 4 done and 1 failed,
  // 1 of 5.
  if (cancelled)
    QVNotice::show(QVNoticeType::Failure, coreText(kTextCopyCancelled).arg(done).arg(m_jobFiles));
  else if (failed > 0)
    QVNotice::show(QVNoticeType::Failure, coreText(kTextCopyFailed).arg(failed).arg(done + failed));
  else
    QVNotice::showFile(m_recordCopy ? QVSavedFile::Record : QVSavedFile::Picture, QDir::toNativeSeparators(m_targetPath));
}

void FileManagementWork::doRemoveFinished(int done, int failed, bool cancelled) {
  endJob();
  emit removeFileFinished();
  if (cancelled)
    QVNotice::show(QVNoticeType::Failure, coreText(kTextDeleteCancelled).arg(done).arg(m_jobFiles));
  else if (failed > 0)
    QVNotice::show(QVNoticeType::Failure, coreText(kTextDeleteFailed).arg(failed).arg(done + failed));
  else
    QVNotice::show(QVNoticeType::Success, coreText(kTextDeleted));
}

void FileManagementWork::doSearchFinished(QStringList found, bool cancelled) {
  endJob();
  if (cancelled) {
    QVNotice::show(QVNoticeType::Success, coreText(kTextSearchCancelled));
    // A cancelled search may bring part of the files; the page gets an empty list instead, but
    // still gets its signal.
    found.clear();
  }
  emit searchFinishedRequest(found);
}

void FileManagementWork::onConversionFinished(int outcome) {
  endJob();
  switch (outcome) {
    case QVRecordConversion::Converted: QVNotice::showFile(QVSavedFile::Record, QDir::toNativeSeparators(m_targetPath)); break;
    case QVRecordConversion::Cancelled: QVNotice::show(QVNoticeType::Success, coreText(kTextConvertCancelled)); break;
    case QVRecordConversion::TimedOut: QVNotice::show(QVNoticeType::Failure, coreText(kTextConvertTimedOut)); break;
    default: QVNotice::show(QVNoticeType::Failure, coreText(kTextConvertFailed)); break;
  }
}

