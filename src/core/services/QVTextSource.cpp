#include "core/services/QVTextSource.h"

#include <QMutex>
#include <QMutexLocker>

namespace {
QMutex g_lock;
QVTextLookup& lookup() {
  static QVTextLookup installed;
  return installed;
}
}  // namespace

void setTextLookup(QVTextLookup newLookup) {
  QMutexLocker locker(&g_lock);
  lookup() = std::move(newLookup);
}

QString coreText(int id) {
  QVTextLookup current;
  {
    QMutexLocker locker(&g_lock);
    current = lookup();
  }
  return current ? current(id) : QStringLiteral("#%1").arg(id);
}
