// The texts of one log entry without the QObject of a record: light enough
// to be read in chunks on the database thread and handed to the backup's
// writer on another, or read from a log file on a worker thread.
#pragma once

#include <QString>

class QVLogBaseClass;

struct QVLogRow {
  QString groupName;
  QString deviceName;
  QString channelName;
  QString typeText;
  QString happenTime;
  QString contentText;
  QString userName;

  static QVLogRow of(const QVLogBaseClass& record);
  // A record with these texts, for the receiver's thread.
  QVLogBaseClass* toRecord() const;
};
