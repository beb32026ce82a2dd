#include "preview/cell/PreviewRecordRequest.h"

#include <QJsonDocument>
#include <QJsonObject>

QString PreviewRecordRequest::pictureName(const QString& recordName) {
  const int dot = recordName.lastIndexOf(QLatin1Char('.'));
  return (dot < 0 ? recordName : recordName.left(dot)) + QStringLiteral(".png");
}

QByteArray PreviewRecordRequest::json(const QString& recordName, quint64 maxFileSize) {
  QJsonObject object;
  object.insert(QStringLiteral("picture name"), pictureName(recordName));
  object.insert(QStringLiteral("file name"), recordName);
  object.insert(QStringLiteral("max single file size"), double(maxFileSize));
  return QJsonDocument(object).toJson(QJsonDocument::Compact);
}
