/*
 * Turns members of a device's JSON record into picture bytes and display texts, with defined
 * results for missing members.
 */
#include "face/widgets/FacePicTexts.h"

#include <QDateTime>
#include <QJsonValue>

namespace FacePicTexts {

QByteArray picture(const QJsonObject& record, const char* key) {
  return QByteArray::fromBase64(record.value(QLatin1String(key)).toString().toLatin1());
}

QString snapTime(const QJsonObject& record) {
  const double seconds = record.value(QLatin1String("StartTime")).toDouble();
  // Drops fractions: 59.9 gives 1970-01-01 00:00:59.
  const qint64 at = seconds > 0 ? qint64(seconds) : 0;
  return QDateTime::fromSecsSinceEpoch(at, Qt::UTC).toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
}

// "Chn" 0 with the prefix "Ch" reads "Ch1".
QString channel(const QJsonObject& record, const QString& prefix) {
  return prefix + QString::number(record.value(QLatin1String("Chn")).toInt() + 1);
}

QString similarity(const QJsonObject& record) {
  const QJsonValue value = record.value(QLatin1String("Similarity"));
  // A JSON null counts as absent, while a real 0 shows as "0%".
  if (value.isUndefined() || value.isNull()) return QString();
  return QStringLiteral("%1%").arg(QString::number(value.toDouble(), 'g', 6));
}

}  // namespace FacePicTexts
