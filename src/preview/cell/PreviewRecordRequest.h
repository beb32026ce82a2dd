// The request of a cell's manual recording: the record file, the picture
// file beside it and the size limit of one file.
#pragma once

#include <QByteArray>
#include <QString>

struct PreviewRecordRequest {
  // The record name up to its last "." followed by ".png" (the whole name
  // when it has no ".").
  static QString pictureName(const QString& recordName);
  // {"picture name", "file name", "max single file size"} as one compact text.
  static QByteArray json(const QString& recordName, quint64 maxFileSize);
};
