#include "preview/cell/PreviewRecordRequest.h"

#include "core/services/QVLocalFileNameApi.h"
#include "wrapper/qt/DevRequests.h"

QString PreviewRecordRequest::pictureName(const QString& recordName) {
  return QVLocalFileNameApi::pictureBesideRecord(recordName);
}

QByteArray PreviewRecordRequest::json(const QString& recordName, quint64 maxFileSize) {
  return devrequest::localRecord(recordName, pictureName(recordName), qint64(maxFileSize)).compact();
}
