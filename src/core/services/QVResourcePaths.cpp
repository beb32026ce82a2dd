/*
 * Builds skin picture paths through a replaceable lookup, shared under a mutex.
 */
#include "core/services/QVResourcePaths.h"

#include <QMutex>
#include <QMutexLocker>

namespace {
QMutex g_pngLookupLock;
QVPngLookup& pngLookup() {
  static QVPngLookup installed;
  return installed;
}
}  // namespace

void setPngLookup(QVPngLookup newLookup) {
  QMutexLocker locker(&g_pngLookupLock);
  pngLookup() = std::move(newLookup);
}

QString pngResUrl(const QString& name, PngSuffix suffix) {
  // The lookup is copied under the lock and called after its release, so one that calls back into
  // these functions cannot deadlock on the non-recursive mutex.
  QVPngLookup current;
  {
    QMutexLocker locker(&g_pngLookupLock);
    current = pngLookup();
  }
  if (current) return current(name, suffix);
  return QStringLiteral(":/skin/") + name + (suffix == PngSuffix::Append ? QStringLiteral(".png") : QString());
}
