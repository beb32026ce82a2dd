/*
 * Keeps one process-wide set of row links behind a mutex; callers get a shared pointer, null while
 * none is installed.
 */
#include "core/device/QVDeviceRowLinks.h"

#include <QMutex>
#include <QMutexLocker>

namespace {
QMutex g_lock;
std::shared_ptr<QVDeviceRowLinks>& installed() {
  static std::shared_ptr<QVDeviceRowLinks> links;
  return links;
}
}  // namespace

void setDeviceRowLinks(std::shared_ptr<QVDeviceRowLinks> links) {
  QMutexLocker locker(&g_lock);
  installed() = std::move(links);
}

std::shared_ptr<QVDeviceRowLinks> deviceRowLinks() {
  QMutexLocker locker(&g_lock);
  return installed();
}
