#include "alarm/log/QVLogTime.h"

namespace {
const QString& logTimeFormat() {
  static const QString format = QStringLiteral("yyyy-MM-dd hh:mm:ss");
  return format;
}
}  // namespace

namespace qvLogTime {

QString stored(const QDateTime& time) {
  if (!time.isValid()) return QString();
  return time.toUTC().toString(logTimeFormat());
}

QString shown(const QString& storedText) {
  QDateTime time = QDateTime::fromString(storedText, logTimeFormat());
  if (!time.isValid()) return storedText;
  time.setTimeSpec(Qt::UTC);
  return time.toLocalTime().toString(logTimeFormat());
}

}  // namespace qvLogTime
