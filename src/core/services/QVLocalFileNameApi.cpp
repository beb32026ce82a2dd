#include "core/services/QVLocalFileNameApi.h"

#include <QDir>

#include "core/device/DeviceIteminfo.h"
#include "core/services/Model_ServiceLocator.h"
#include "core/tree/qvChannelData.h"
#include "settings/QVAppSettings.h"

namespace {

// "<folder>/<sub>/yyyyMMdd/<device ID>_CH<nn>_<yyyyMMddhhmmss><ext>", the day
// folder made when missing. Names are built from numbers only: a device's
// own name never reaches a path.
QString dayFileName(const QString& folder, const char* sub, const QDateTime& time, qvChannelData* channel,
                    const QString& extension) {
  if (folder.isEmpty() || !channel) return QString();
  const QString day = QDir(folder).filePath(QLatin1String(sub) + '/' + time.toString(QStringLiteral("yyyyMMdd")));
  if (!QDir().mkpath(day)) return QString();
  const DeviceIteminfo* device = channel->getDevice();
  const QString name = QStringLiteral("%1_CH%2_%3%4")
                           .arg(device ? device->m_ID : 0)
                           .arg(channel->m_no + 1, 2, 10, QLatin1Char('0'))
                           .arg(time.toString(QStringLiteral("yyyyMMddhhmmss")), extension);
  return QDir(day).filePath(name);
}

}  // namespace

QString QVLocalFileNameApi::getRecordFileName(const QDateTime& time, qvChannelData* channel, int, bool) {
  const QVAppSettings* settings = QVAppSettings::instance();
  if (!settings) return QString();
  static const char* const kExtensions[] = {".rf", ".avi", ".mp4"};
  const int kind = settings->recordType.value();
  const char* extension = kind >= 0 && kind <= 2 ? kExtensions[kind] : kExtensions[0];
  return dayFileName(settings->getRecordPath(), "Manual Record", time, channel, QLatin1String(extension));
}

QString QVLocalFileNameApi::getCaptureFileName(const QDateTime& time, qvChannelData* channel, int, bool, bool) {
  const QVAppSettings* settings = QVAppSettings::instance();
  if (!settings) return QString();
  const DeviceIteminfo* device = channel ? channel->getDevice() : nullptr;
  const QString extension =
      device && device->m_factoryType == 1 ? QStringLiteral(".jpg") : captureExtension();
  return dayFileName(settings->getCapturePath(), "Manual Capture", time, channel, extension);
}

QString QVLocalFileNameApi::captureExtension() {
  static const char* const kExtensions[] = {".jpg", ".bmp", ".png"};
  const QVAppSettings* settings = QVAppSettings::instance();
  const int kind = settings ? settings->captureType.value() : 0;
  return QLatin1String(kind >= 0 && kind <= 2 ? kExtensions[kind] : kExtensions[0]);
}

QVLocalFileNameApi* QVLocalFileNameApi::instance() {
  if (QVLocalFileNameApi* registered = Model_ServiceLocator::service<QVLocalFileNameApi>()) return registered;
  static QVLocalFileNameApi plain;
  return &plain;
}
