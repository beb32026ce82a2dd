#include "core/services/QVLocalFileNameApi.h"

#include <QDir>
#include <QFileInfo>

#include "core/device/DeviceIteminfo.h"
#include "core/services/Model_ServiceLocator.h"
#include "core/services/QVServiceApis.h"
#include "core/services/QVTextSource.h"
#include "core/tree/qvChannelData.h"
#include "settings/QVAppSettings.h"

namespace {

bool isPlaybackType(int type) {
  return type == QVLocalFileNameApi::kPlaybackCapture || type == QVLocalFileNameApi::kPlaybackRecord ||
         type == QVLocalFileNameApi::kDownloadRecord;
}

void noFolderNotice() {
  if (QVNoticeApi* notices = Model_ServiceLocator::noticeApi())
    notices->setMsg(coreText(QVLocalFileNameApi::kTextNoFolder), 1, false);
}

// "<device ID>_CH<nn>_<yyyyMMddhhmmss><ext>". Names are built from numbers
// only: a device's own name never reaches a path.
QString baseName(const QDateTime& time, qvChannelData* channel, const QString& extension) {
  const DeviceIteminfo* device = channel->getDevice();
  return QStringLiteral("%1_CH%2_%3%4")
      .arg(device ? device->m_ID : 0)
      .arg(channel->m_no + 1, 2, 10, QLatin1Char('0'))
      .arg(time.toString(QStringLiteral("yyyyMMddhhmmss")), extension);
}

// "<folder>/<sub>/yyyyMMdd", made when missing; empty when it cannot be.
QString dayFolder(const QString& folder, const char* sub, const QDateTime& time) {
  const QString day = QDir(folder).filePath(QLatin1String(sub) + '/' + time.toString(QStringLiteral("yyyyMMdd")));
  return QDir().mkpath(day) ? day : QString();
}

// The name in the folder, or with "_1", "_2" ... before its extension when a
// file of that name exists already (two snapshots while paused carry the same
// play time). withPicture: the clip's picture beside it must be free too.
QString freeName(const QDir& folder, const QString& name, bool withPicture) {
  const int dot = name.lastIndexOf(QLatin1Char('.'));
  const QString stem = dot < 0 ? name : name.left(dot);
  const QString extension = dot < 0 ? QString() : name.mid(dot);
  QString path = folder.filePath(name);
  for (int n = 1;; ++n) {
    const bool taken =
        QFileInfo::exists(path) || (withPicture && QFileInfo::exists(QVLocalFileNameApi::pictureBesideRecord(path)));
    if (!taken) return path;
    path = folder.filePath(QStringLiteral("%1_%2%3").arg(stem).arg(n).arg(extension));
  }
}

// The folder of a downloaded record file; empty (after the notice) when none.
QString downloadFolder(const QString& recordFolder, const QDateTime& time) {
  const QString published = Model_ServiceLocator::getPlaybackVideoPath();
  // A download dialog published a folder but it is empty: nowhere to write.
  if (!published.isNull() && published.isEmpty()) return QString();
  if (!published.isEmpty() && QDir(published) != QDir(recordFolder))
    return QDir().mkpath(published) ? published : QString();
  if (recordFolder.isEmpty()) return QString();
  return dayFolder(recordFolder, "Download Record", time);
}

}  // namespace

QString QVLocalFileNameApi::getRecordFileName(const QDateTime& time, qvChannelData* channel, int type, bool) {
  const QVAppSettings* settings = QVAppSettings::instance();
  if (!settings || !channel) return QString();
  static const char* const kExtensions[] = {".rf", ".avi", ".mp4"};
  const int kind = settings->recordType.value();
  const QString name =
      baseName(time, channel, QLatin1String(kind >= 0 && kind <= 2 ? kExtensions[kind] : kExtensions[0]));
  const QString recordFolder = settings->getRecordPath();
  if (type == kDownloadRecord) {
    const QString folder = downloadFolder(recordFolder, time);
    if (folder.isEmpty()) noFolderNotice();
    return folder.isEmpty() ? QString() : QDir(folder).filePath(name);
  }
  const QString folder = recordFolder.isEmpty() ? QString() : dayFolder(recordFolder, "Manual Record", time);
  if (folder.isEmpty()) {
    if (isPlaybackType(type)) noFolderNotice();
    return QString();
  }
  if (type == kPlaybackRecord) return freeName(QDir(folder), name, true);
  return QDir(folder).filePath(name);
}

QString QVLocalFileNameApi::getCaptureFileName(const QDateTime& time, qvChannelData* channel, int type, bool,
                                               bool) {
  const QVAppSettings* settings = QVAppSettings::instance();
  if (!settings || !channel) return QString();
  const DeviceIteminfo* device = channel->getDevice();
  const bool playback = isPlaybackType(type);
  // Live pictures of vendor type 1 devices come as JPEG whatever the setting.
  const QString extension =
      !playback && device && device->m_factoryType == 1 ? QStringLiteral(".jpg") : getLocalCaptureFileType();
  const QString pictureFolder = settings->getCapturePath();
  const QString folder = pictureFolder.isEmpty() ? QString() : dayFolder(pictureFolder, "Manual Capture", time);
  if (folder.isEmpty()) {
    if (playback) noFolderNotice();
    return QString();
  }
  const QString name = baseName(time, channel, extension);
  return playback ? freeName(QDir(folder), name, false) : QDir(folder).filePath(name);
}

QString QVLocalFileNameApi::getLocalCaptureFileType() {
  static const char* const kExtensions[] = {".jpg", ".bmp", ".png"};
  const QVAppSettings* settings = QVAppSettings::instance();
  const int kind = settings ? settings->captureType.value() : 0;
  return QLatin1String(kind >= 0 && kind <= 2 ? kExtensions[kind] : kExtensions[0]);
}

QString QVLocalFileNameApi::pictureBesideRecord(const QString& recordName) {
  // Only a "." of the file's own name starts an extension, not one of a folder.
  const int dot = recordName.lastIndexOf(QLatin1Char('.'));
  const int slash = recordName.lastIndexOf(QLatin1Char('/'));
  return (dot <= slash ? recordName : recordName.left(dot)) + QStringLiteral(".png");
}

QVLocalFileNameApi* QVLocalFileNameApi::instance() {
  if (QVLocalFileNameApi* registered = Model_ServiceLocator::service<QVLocalFileNameApi>()) return registered;
  static QVLocalFileNameApi plain;
  return &plain;
}
