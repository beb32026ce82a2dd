// A large alarm log for the tests and benchmarks of its searches and
// indexes: a copy of the shipped default.db whose alarm log holds `rows`
// rows spread evenly over `days` days from 2026-01-01 00:00 UTC (users 1 to
// 5, channels 100 to 163 of device 5 in groups 20 to 27, alarm types 2 to
// 14), written by one bulk statement in one transaction, its indexes made
// afterwards. Without laterIndexes the log is as the
// previous version left it: no index by type or by channel.
#pragma once

#include <QString>
#include <QStringList>

namespace qvtest {

// False, with the shell's message in error, when the file could not be made.
bool makeLargeAlarmLog(const QString& path, int rows, int days, bool laterIndexes, QString* error = nullptr);

// The statements that make the alarm log's two later indexes, as the schema
// gives them.
QStringList laterAlarmIndexes();

// What keeps the searches of the alarm log by one type and by a group's
// channel (the count, the pages and the chunks of each) off their indexes,
// as EXPLAIN QUERY PLAN through the sqlite3 shell shows them on the file: a
// statement that does not name its index or sorts the whole result, one
// line each; empty when every one runs on its index.
QStringList searchesOffTheirIndexes(const QString& path);

}  // namespace qvtest
