// Brings the log tables of a database written by an older version up to
// what this one expects: an index on the time and one on user and time per
// table, and times stored as UTC (older versions stored local time). A
// table whose user-and-time index is missing is taken as an older one: its
// times are converted (as local times of this machine) and its indexes
// made, in one transaction. The alarm log's indexes by type and by channel,
// which later versions added, are then made where they are missing: on
// millions of rows that takes seconds, once, so the start-up builds them
// behind its splash with their progress. Runs on the database thread.
#pragma once

#include <QStringList>
#include <functional>

class qvDataBase;

class QVLogSchema {
 public:
  // Both steps below; true when every table is (now) up to date.
  static bool upgrade(qvDataBase& db);
  // The older tables' times and indexes (quick on an up-to-date database).
  static bool upgradeTables(qvDataBase& db);
  // The alarm log's later indexes where they are missing. progress, when
  // set, gets the estimated whole percent done (0 first, 100 last) while
  // they are made; nothing when none is missing.
  static bool addLaterIndexes(qvDataBase& db, const std::function<void(int percent)>& progress = {});

  static QStringList sqlTexts();
};
