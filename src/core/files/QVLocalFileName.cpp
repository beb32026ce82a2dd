/*
 * Splits a local file's name at its underscores and reads channel, type index and time from the
 * fields. read builds on fields and readTime, and a part that does not read leaves a fallback
 * value instead of failing the whole name.
 */
#include "core/files/QVLocalFileName.h"

#include <QStringList>

namespace {

// Accepts ASCII digits only; empty text is refused.
bool allDigits(const QString& text) {
  if (text.isEmpty()) return false;
  for (const QChar c : text)
    if (c < QLatin1Char('0') || c > QLatin1Char('9')) return false;
  return true;
}

}  // namespace

QStringList QVLocalFileName::fields(const QString& nameOrPath) {
  // Without a slash lastIndexOf gives -1, so the cut starts at 0 and keeps the whole name.
  QString name = nameOrPath.mid(nameOrPath.lastIndexOf(QLatin1Char('/')) + 1);
  const int dot = name.lastIndexOf(QLatin1Char('.'));
  if (dot >= 0) name.truncate(dot);
  return name.split(QLatin1Char('_'));
}

QDateTime QVLocalFileName::readTime(const QString& digits) {
  if (digits.size() != 14 || !allDigits(digits)) return QDateTime();
  // Date and time apart and without a zone: a wall-clock time that a change
  // to summer time skips still reads.
  const QDate date = QDate::fromString(digits.left(8), QStringLiteral("yyyyMMdd"));
  const QTime time = QTime::fromString(digits.mid(8), QStringLiteral("hhmmss"));
  if (!date.isValid() || !time.isValid()) return QDateTime();
  return QDateTime(date, time, Qt::UTC);
}

QVLocalFileName QVLocalFileName::read(const QString& nameOrPath) {
  const QStringList parts = fields(nameOrPath);
  QVLocalFileName name;
  if (allDigits(parts.first())) {
    bool ok = false;
    const quint64 channel = parts.first().toULongLong(&ok);
    name.channel = ok ? channel : 0;
  }
  if (parts.size() > 1) {
    bool ok = false;
    const int type = parts.at(1).toInt(&ok);
    // The digit check also refuses signed text such as "+1", which toInt accepts.
    name.typeIndex = ok && allDigits(parts.at(1)) ? type : 0;
  }
  QString last = parts.last();
  // Turns a continuation time such as 2024-03-05-14-30-00 into 20240305143000.
  last.remove(QLatin1Char('-'));
  name.time = readTime(last);
  return name;
}
