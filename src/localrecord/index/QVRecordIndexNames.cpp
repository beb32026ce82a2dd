/*
 * Converts between days, file paths and day table names, and between date-times and the texts
 * stored for them. Names are built in tableOfDay alone, and dayOfTable accepts a name only if
 * tableOfDay gives it back unchanged. Nothing here keeps state.
 */
#include "localrecord/index/QVRecordIndexNames.h"

#include <QStringList>
#include <QTime>

namespace {
const QString kDayFormat = QStringLiteral("yyyyMMdd");
const QString kIndexTimeFormat = QStringLiteral("yyyyMMdd hh:mm:ss");

// Compares with ASCII digits because QChar::isDigit would also accept digits of other scripts.
bool isEightDigits(const QString& text) {
  if (text.size() != 8) return false;
  for (const QChar c : text) {
    if (c < QLatin1Char('0') || c > QLatin1Char('9')) return false;
  }
  return true;
}

// Eight digits need not be a day: 20230230 passes the digit check, but fromString returns an
// invalid date.
QDate readDay(const QString& digits) {
  if (!isEightDigits(digits)) return {};
  return QDate::fromString(digits, kDayFormat);
}
}  // namespace

QString QVRecordIndexNames::prefix() { return QStringLiteral("TLocalRecordFileInfo"); }

QString QVRecordIndexNames::tableOfDay(const QDate& day) {
  if (!day.isValid() || day.year() < 1000 || day.year() > 9999) return {};
  return QStringLiteral("%1_%2").arg(prefix(), day.toString(kDayFormat));
}

// "/rec/20240229/a.mp4" gives TLocalRecordFileInfo_20240229; a bare file name splits into one part
// and has no folder to read.
QString QVRecordIndexNames::tableOfPath(const QString& path) {
  QStringList parts = path.split(QLatin1Char('/'));
  if (parts.size() < 2) return {};
  parts.removeLast();
  return tableOfDay(readDay(parts.last()));
}

QString QVRecordIndexNames::checkedTable(const QString& name) { return dayOfTable(name).isValid() ? name : QString(); }

QDate QVRecordIndexNames::dayOfTable(const QString& name) {
  const QString head = prefix() + QLatin1Char('_');
  if (!name.startsWith(head)) return {};
  const QDate day = readDay(name.mid(head.size()));
  // The name must be exactly what tableOfDay makes of its day.
  return tableOfDay(day) == name ? day : QDate();
}

QString QVRecordIndexNames::timeText(const QDateTime& time) {
  if (!time.isValid()) return QString(QLatin1String(""));
  return wallClock(time).toString(kIndexTimeFormat);
}

QDateTime QVRecordIndexNames::readTime(const QString& text) {
  // Date and time apart: read as a whole on the local clock, an hour that a
  // change to daylight saving time skips would come back moved.
  if (text.size() != 17 || text.at(8) != QLatin1Char(' ')) return {};
  const QDate day = readDay(text.left(8));
  const QTime clock = QTime::fromString(text.mid(9), QStringLiteral("hh:mm:ss"));
  if (!day.isValid() || !clock.isValid()) return {};
  return QDateTime(day, clock, Qt::UTC);
}

// Copies the digits instead of converting: 14:30 in a zone two hours ahead becomes 14:30 UTC, not
// 12:30.
QDateTime QVRecordIndexNames::wallClock(const QDateTime& time) {
  if (!time.isValid()) return {};
  return QDateTime(time.date(), time.time(), Qt::UTC);
}

QString QVRecordIndexNames::unreadableMark() { return QStringLiteral("unreadable"); }
