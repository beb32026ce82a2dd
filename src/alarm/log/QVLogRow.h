// The texts of one log entry as a backup writes them, without the QObject
// of a record: light enough to be read in chunks on the database thread and
// handed to a writer on another.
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

  static QVLogRow of(const QVLogBaseClass& record);
};
