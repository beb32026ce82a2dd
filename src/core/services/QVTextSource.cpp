/*
 * Keeps one replaceable text lookup behind a mutex.
 */
#include "core/services/QVTextSource.h"

#include <QMutex>
#include <QMutexLocker>

namespace {
QMutex g_textLookupLock;
QVTextLookup& textLookup() {
  static QVTextLookup installed;
  return installed;
}
}  // namespace

void setTextLookup(QVTextLookup newLookup) {
  QMutexLocker locker(&g_textLookupLock);
  textLookup() = std::move(newLookup);
}

QString coreText(int id) {
  QVTextLookup current;
  {
    // Only the copy is made under the lock, so the lookup itself may call setTextLookup or
    // coreText without deadlock.
    QMutexLocker locker(&g_textLookupLock);
    current = textLookup();
  }
  return current ? current(id) : QStringLiteral("#%1").arg(id);
}
