#include "preview/cell/PreviewRecordRequest.h"

#include <QJsonDocument>
#include <QJsonObject>

#include "core/files/FileSearch.h"

QString PreviewRecordRequest::pictureName(const QString& recordName) {
  return FileSearch::getRecordSnapName(recordName, false);
}

QByteArray PreviewRecordRequest::json(const QString& recordName, quint64 maxFileSize) {
  QJsonObject object;
  object.insert(QStringLiteral("picture name"), pictureName(recordName));
  object.insert(QStringLiteral("file name"), recordName);
  object.insert(QStringLiteral("max single file size"), double(maxFileSize));
  return QJsonDocument(object).toJson(QJsonDocument::Compact);
}
