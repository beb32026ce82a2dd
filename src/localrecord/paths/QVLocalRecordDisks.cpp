/*
 * Builds the record path list, its table model and the disk manager, and connects them.
 * setRecorder has to come before start, because start copies the two callbacks into the model and
 * the manager. After that the manager's signals drive the model, the disk-full notice and
 * recordPathChanged through queued connections.
 */
#include "localrecord/paths/QVLocalRecordDisks.h"

#include <QDir>
#include <QMutexLocker>

#include "core/services/Model_ServiceLocator.h"
#include "core/services/QVNotice.h"
#include "core/services/QVTextSource.h"
#include "localrecord/index/QVLocalRecordFileInfosMng.h"
#include "localrecord/paths/QVDiskSpaceProvider.h"
#include "localrecord/paths/QVRecordPathList.h"
#include "localrecord/paths/qvLocalDiskMng.h"
#include "localrecord/paths/qvLocalRecDiskModel.h"
#include "settings/GlobalArg.h"
#include "settings/QVAppSettings.h"

QVLocalRecordDisks::QVLocalRecordDisks(QObject* parent, QVLocalRecordFileInfosMng* index,
                                       const QVDiskSpaceProvider* disks)
    : QObject(parent),
      m_index(index),
      m_paths(std::make_unique<QVRecordPathList>(disks ? *disks : QVDiskSpaceProvider::system())) {}

// The manager holds a reference to *m_paths, and that member is destroyed before the QObject base
// deletes the manager as a child, so the manager is stopped first.
QVLocalRecordDisks::~QVLocalRecordDisks() { stop(); }

QVLocalRecordDisks* QVLocalRecordDisks::instance() {
  return qobject_cast<QVLocalRecordDisks*>(Model_ServiceLocator::serviceObject<QVLocalRecordDisks>());
}

void QVLocalRecordDisks::start(const QString& iniPath, const QString& defaultFolder) {
  // A set m_manager marks the object as started, so a second call changes nothing. Without an
  // index the method returns before building anything, and a later call can try again.
  if (m_manager) return;
  if (!m_index) m_index = qobject_cast<QVLocalRecordFileInfosMng*>(
      Model_ServiceLocator::serviceObject<QVLocalRecordFileInfosMng>());
  if (!m_index) return;
  const QString ini = !iniPath.isEmpty() ? iniPath
                      : GlobalArg::settingConfigPath() ? *GlobalArg::settingConfigPath()
                                                       : QString();
  QString folder = defaultFolder;
  if (folder.isEmpty() && GlobalArg::programName())
    folder = QDir::homePath() + QLatin1Char('/') + *GlobalArg::programName() + QStringLiteral("/localRecordFile");
  QStringList watched;
  if (QVAppSettings* settings = QVAppSettings::instance())
    watched << settings->picturePath.value() << settings->videoPath.value() << settings->devicePicturePath.value()
            << settings->deviceVideoPath.value();
  {
    // The list is filled under its own mutex before the model and the manager receive their
    // references to it.
    QMutexLocker locker(&m_paths->mutex());
    m_paths->load(ini, folder, watched);
  }
  m_table = new qvLocalRecDiskModel(*m_paths, ini, m_isRecording, this);
  qvLocalDiskMng::Seams seams;
  seams.isRecording = m_isRecording;
  seams.isOpenPath = m_isOpenPath;
  m_manager = new qvLocalDiskMng(*m_paths, *m_index, seams, this);
  // Queued, so the slots run from the event loop of the receiver's thread, whichever thread the
  // manager emits on.
  connect(m_manager, &qvLocalDiskMng::UpdataFreesize, m_table, &qvLocalRecDiskModel::UpdataDiskFreesize,
          Qt::QueuedConnection);
  connect(m_manager, &qvLocalDiskMng::diskPathChange, m_table, &qvLocalRecDiskModel::SwitchPath,
          Qt::QueuedConnection);
  connect(m_manager, &qvLocalDiskMng::recordingChange, m_table, &qvLocalRecDiskModel::setRecording,
          Qt::QueuedConnection);
  connect(m_manager, &qvLocalDiskMng::diskPathChange, this, &QVLocalRecordDisks::recordPathChanged,
          Qt::QueuedConnection);
  connect(m_manager, &qvLocalDiskMng::diskFullReq, this, [] { QVNotice::show(QVNoticeType::Failure, coreText(1145)); },
          Qt::QueuedConnection);
  // Comes last so that signals sent during initialization already find their connections.
  m_manager->initDiskMng();
}

void QVLocalRecordDisks::setRecorder(std::function<bool()> isRecording,
                                     std::function<bool(const QString&)> isOpenPath) {
  m_isRecording = std::move(isRecording);
  m_isOpenPath = std::move(isOpenPath);
}

// Leaves m_manager set, so start does nothing after a stop, and the destructor calls stopAndWait
// once more.
void QVLocalRecordDisks::stop() {
  if (m_manager) m_manager->stopAndWait();
}
