/*
 * Builds the JSON text of a local recording, deriving the picture's name from the record's so that
 * the two belong together.
 */
#include "preview/cell/PreviewRecordRequest.h"

#include "core/files/FileSearch.h"
#include "wrapper/qt/DevRequests.h"

QString PreviewRecordRequest::pictureName(const QString& recordName) {
  return FileSearch::getRecordSnapName(recordName, false);
}

QByteArray PreviewRecordRequest::json(const QString& recordName, quint64 maxFileSize) {
  return devrequest::localRecord(recordName, pictureName(recordName), qint64(maxFileSize)).compact();
}
