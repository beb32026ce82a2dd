// Brings the log tables of a database written by an older version up to
// what this one expects: an index on the time and one on user and time per
// table, and times stored as UTC (older versions stored local time). A
// table whose user-and-time index is missing is taken as an older one: its
// times are converted (as local times of this machine) and its indexes
// made, in one transaction. The alarm log's indexes by type and by channel,
// which later versions added, are then made where they are missing (their
// first making on a large table takes a while, once). Runs on the database
// thread.
#pragma once

#include <QStringList>

class qvDataBase;

class QVLogSchema {
 public:
  // True when every table is (now) up to date.
  static bool upgrade(qvDataBase& db);

  static QStringList sqlTexts();
};
