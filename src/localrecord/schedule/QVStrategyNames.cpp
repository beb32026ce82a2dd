/*
 * Scans the names once for the largest number. Only the prefix's length matters, not its text:
 * with prefix P, X7 gives P8.
 */
#include "localrecord/schedule/QVStrategyNames.h"

#include <algorithm>

QString QVStrategyNames::nextName(const QString& prefix, const QStringList& names) {
  qint64 largest = 0;
  for (const QString& name : names) {
    bool number = false;
    const qint64 value = name.mid(prefix.size()).toLongLong(&number);
    if (number) largest = std::max(largest, value);
  }
  return prefix + QString::number(largest + 1);
}
