/*
 * Runs SQL on a database file through the sqlite3 shell to seed it, count its rows and block
 * deletes, and records the database events sent to a test. Seeding comes first; the counts and the
 * delete trigger then work on the same file, so a test can compare the counts before and after a
 * deletion.
 */
#include "DeviceDbFixture.h"

#include <QEvent>

#include "support/qt/QtTestWait.h"
#include "support/qt/SqliteShell.h"
#include "events/CustomEvents.h"

namespace qvtest {

bool seedDeviceRows(const QString& path) {
  // Order matters: the rows per channel are selected from TGroupChannel, so its four channels must
  // be in first. Crossed with the five alarm types, these four give 4 x 5 = 20 linkage rows.
  const QString sql = QStringLiteral(
      "INSERT INTO TUser(ID, Name, Type) VALUES(1, 'admin', 0), (2, 'op', 1);"
      "INSERT INTO TGroup(ID, Name, parentID) VALUES(2, 'Depot', 1), (4, 'Depot yard', 2), (5, 'Other', 1),"
      " (23, 'Twenty-three', 1);"
      "INSERT INTO TDevice(ID, Name, Address, Port, ChannelNum, GroupID) VALUES(3, 'Depot', '127.0.0.1', 34567, 2, 2),"
      " (9, 'Other', '127.0.0.2', 34567, 1, 5);"
      "INSERT INTO TGroupChannel(ID, Name, GroupID, DeviceID, NO, StreamType) VALUES(10, 'D1', 2, 3, 0, 1),"
      " (11, 'D2', 2, 3, 1, 1), (12, 'Yard', 4, 3, 0, 1), (13, 'O1', 5, 9, 0, 1);"
      "INSERT INTO TChannelRight(UserID, GroupChannelID) SELECT u.ID, c.ID FROM TUser u, TGroupChannel c;"
      "INSERT INTO TChannelAlarmConfig(ChannelID, AlarmType) SELECT c.ID, t.v FROM TGroupChannel c,"
      " (SELECT 0 v UNION SELECT 1 UNION SELECT 2 UNION SELECT 8 UNION SELECT 4) t;"
      "INSERT INTO TChannelAlarmStrategy(ChannelID, StrategyID) SELECT ID, 1 FROM TGroupChannel;"
      "INSERT INTO TLocalRecordSchedule(ChannelID, StrategyID) SELECT ID, 1 FROM TGroupChannel;"
      "INSERT INTO TEmap(ID, Name) VALUES(1, 'floor');"
      "INSERT INTO TEmapObject(EmapID, Type, ChannelID) SELECT 1, 0, ID FROM TGroupChannel;"
      "INSERT INTO TEmapObject(EmapID, Type, LinkMapID) VALUES(1, 1, 1);");
  return sqlite3(path, sql).exitCode == 0;
}

QStringList deviceRowCounts(const QString& path) {
  const char* const queries[][2] = {
      {"TDevice", "SELECT count(*) FROM TDevice"},
      {"TGroup", "SELECT count(*) FROM TGroup"},
      {"TGroupChannel", "SELECT count(*) FROM TGroupChannel"},
      {"TChannelRight", "SELECT count(*) FROM TChannelRight"},
      {"TChannelAlarmConfig", "SELECT count(*) FROM TChannelAlarmConfig"},
      {"TChannelAlarmStrategy", "SELECT count(*) FROM TChannelAlarmStrategy"},
      {"TLocalRecordSchedule", "SELECT count(*) FROM TLocalRecordSchedule"},
      {"TEmapObject", "SELECT count(*) FROM TEmapObject"},
  };
  QStringList out;
  for (const auto& q : queries)
    out << QStringLiteral("%1:%2").arg(QLatin1String(q[0]), sqlite3Value(path, QString::fromLatin1(q[1])));
  return out;
}

bool failDeletesOf(const QString& path, const QString& table) {
  // SQLite fires the trigger per row, so a DELETE that matches no row still succeeds. The trigger
  // stays in the file, and a second call for the same table fails because its name is taken.
  return sqlite3(path, QStringLiteral("CREATE TRIGGER fail_%1 BEFORE DELETE ON %1 BEGIN SELECT RAISE(ABORT, 'refused'); "
                                      "END;")
                           .arg(table))
             .exitCode == 0;
}

bool DbTextRecorder::waitFor(size_t n) {
  return waitUntil([&] { return events.size() >= n; }, 10000);
}

void DbTextRecorder::customEvent(QEvent* event) {
  auto* db = dynamic_cast<QDataBaseEvent*>(event);
  if (!db) return;
  // Stored before the callback runs, so onEvent already finds the event in events. The reference
  // it gets points into the vector and holds only until the next event is added.
  events.push_back({int(event->type()), db->m_op, db->m_ok, db->m_text});
  if (onEvent) onEvent(events.back());
}

}  // namespace qvtest
