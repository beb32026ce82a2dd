/*
 * Ties the folder handling of a download to the settings, the file dialog and the notices, and
 * keeps no state of its own. publish() judges the free space its caller hands in, such as the
 * value showFreeSpace() returned, and does not read the volume again.
 */
#include "playback/download/DownloadFolder.h"

#include <QFileInfo>
#include <QLabel>

#include "core/services/Model_ServiceLocator.h"
#include "core/services/QVNotice.h"
#include "core/services/QVServiceApis.h"
#include "core/services/QVTextSource.h"
#include "playback/download/DownloadSizes.h"
#include "settings/QVAppSettings.h"
#include "widgets/dialogs/QVFileDialog.h"

namespace DownloadFolder {

QString initial() {
  const QVAppSettings* settings = QVAppSettings::instance();
  return settings ? settings->getRecordPath() : QString();
}

quint64 showFreeSpace(const QString& folder, QLabel* title, QLabel* value) {
  const quint64 mib = DownloadSizes::freeSpace(folder);
  // A volume with less than one whole MiB free also reads as 0 and hides the labels.
  const bool known = mib != 0;
  if (known) value->setText(DownloadSizes::freeSpaceText(mib));
  title->setVisible(known);
  value->setVisible(known);
  return mib;
}

bool pick(QString& folder) {
  QVFileDialog picker;
  picker.m_fileMode = 2;
  picker.m_directory = folder;
  picker.showDialog();
  if (picker.m_selectedFiles.isEmpty()) return false;
  folder = picker.m_selectedFiles.first();
  return true;
}

bool publish(const QString& folder, quint64 freeMiB, double sizeMiB) {
  if (!QFileInfo(folder).isDir()) {
    QVNotice::show(QVNoticeType::Success, coreText(1168));
    return false;
  }
  if (!DownloadSizes::fits(freeMiB, sizeMiB)) {
    QVNotice::show(QVNoticeType::Success, coreText(1169));
    return false;
  }
  // Reached only after both checks, so a refused run leaves the shared folder as it was.
  Model_ServiceLocator::setPlaybackVideoPath(folder);
  return true;
}

}  // namespace DownloadFolder
