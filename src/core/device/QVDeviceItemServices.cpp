/*
 * Keeps the process-wide device services behind a mutex, with a default instance in place until
 * another is installed, and supplies the defaults for channel labels and the database.
 */
#include "core/device/QVDeviceItemServices.h"

#include <QMutex>
#include <QMutexLocker>

#include "core/db/DataBaseWrap.h"
#include "core/services/QVTextSource.h"

namespace {
constexpr int kAnalogChannelText = 1161;
constexpr int kDigitalChannelText = 1162;

QMutex g_lock;
std::shared_ptr<QVDeviceItemServices>& installed() {
  static std::shared_ptr<QVDeviceItemServices> services = std::make_shared<QVDeviceItemServices>();
  return services;
}
}  // namespace

// Analog channels come first and each kind counts from 1: with 4 analog channels, number 3 is
// labelled analog 4 and number 4 digital 1.
QString QVDeviceItemServices::channelLabel(quint64 no, quint32 analogCount) {
  if (no < analogCount) return QStringLiteral("%1%2").arg(coreText(kAnalogChannelText)).arg(no + 1);
  return QStringLiteral("%1%2").arg(coreText(kDigitalChannelText)).arg(no - analogCount + 1);
}

DataBaseWrap* QVDeviceItemServices::database() { return DataBaseWrap::getDbWrap(); }

void setDeviceItemServices(std::shared_ptr<QVDeviceItemServices> services) {
  QMutexLocker locker(&g_lock);
  installed() = services ? std::move(services) : std::make_shared<QVDeviceItemServices>();
}

std::shared_ptr<QVDeviceItemServices> deviceItemServices() {
  QMutexLocker locker(&g_lock);
  return installed();
}
