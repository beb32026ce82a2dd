// The log front end over a database made from the shipped default.db: every
// entry as its row (names with quotes, backslashes and other alphabets
// stored and found as given), the alarm rows of a drain, nothing at all in
// device-login mode, the log search's entry found by the search after it,
// the scope of a search as one table (super user, sub-users, a named user,
// group and channel, inclusive time bounds, hostile names, rows whose group
// or channel is gone), pages counted in SQL, times across a change of
// daylight saving time, the backup of a result of several chunks (read back
// with openpyxl), an older database brought up to date once, the previous
// version's given the alarm indexes its searches then use, and a
// receiver that goes before its result. Rows are read back with sqlite3.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <algorithm>
#include <QSignalSpy>
#include <QSqlQuery>
#include <memory>
#include <set>

#include "alarm/AlarmTestTexts.h"
#include "alarm/log/LargeAlarmLog.h"
#include "alarm/log/QVAlarmLog.h"
#include "alarm/log/QVLog.h"
#include "alarm/log/QVLogBaseClass.h"
#include "alarm/log/QVLogQuery.h"
#include "alarm/log/QVLogScope.h"
#include "alarm/log/QVLogSearch.h"
#include "alarm/log/QVOperationLog.h"
#include "alarm/log/QlogEvent.h"
#include "alarm/log/backup/QVLogBackupJob.h"
#include "core/CoreTestSupport.h"
#include "core/TreeStandIn.h"
#include "core/accounts/QVUser.h"
#include "core/db/DataBaseWrap.h"
#include "core/device/DeviceIteminfo.h"
#include "core/services/Model_ServiceLocator.h"
#include "core/services/ServiceRegistry.h"
#include "core/tree/qvTreeNodes.h"
#include "events/EventTypes.h"
#include "support/TempDir.h"
#include "support/qt/QtTestWait.h"
#include "support/qt/SqliteShell.h"
#include "support/qt/XlsxReadBack.h"
#include "user/accounts/QVAccountSessionDialogs.h"

namespace qvtest {
namespace {

// Collects the result of one search.
class LogReceiver : public QObject {
 public:
  // The receiver owns the records it holds, so a test may use the pointers in logs only while the
  // receiver lives and has had no further result.
  ~LogReceiver() override { qDeleteAll(logs); }
  QList<QVLogBaseClass*> logs;
  // Counts delivered results, including empty ones, so a test can tell "answered with no rows"
  // from "not answered yet".
  int events = 0;
  // Stays -1 until a first result arrives. It is the size of the whole result, which differs from
  // logs.size() when a page was asked for: offset 60 of 65 rows gives 5 logs and a total of 65.
  int total = -1;

  // Comment column of the records in the order they were delivered; the scope and paging tests use
  // it as the tag that identifies a row.
  QStringList comments() const {
    QStringList out;
    for (const QVLogBaseClass* log : logs) out << log->m_comment;
    return out;
  }

 protected:
  // Takes the records out of the event with takeLogs(), after which they belong to this object.
  // The records of an earlier result are deleted first, which lets one receiver serve several
  // searches. Events of other types are dropped.
  void customEvent(QEvent* event) override {
    if (event->type() != static_cast<QEvent::Type>(EVT_LOG_RECORDS)) return;
    auto* result = static_cast<QlogEvent*>(event);
    qDeleteAll(logs);
    logs = result->takeLogs();
    total = result->total();
    ++events;
  }
};

// Builds a user in memory only; nothing is written to TUser. In these tests type 0 is the super
// user and type 1 a sub-user.
QVUser makeUser(qint64 id, qint8 type, const QString& name) {
  QVUser user;
  user.ID = id;
  user.Type = type;
  user.Name = name;
  return user;
}

// fromString yields local time, and setTimeSpec then relabels the same clock reading as UTC
// without converting it. "2026-07-01 00:00:00" therefore means midnight UTC whatever zone the test
// runs in.
QDateTime utc(const char* text) {
  QDateTime time = QDateTime::fromString(QLatin1String(text), QStringLiteral("yyyy-MM-dd hh:mm:ss"));
  time.setTimeSpec(Qt::UTC);
  return time;
}

// Gives each test its own database, an empty tree registered as the service and a QVLog over that
// database, with the super user as current user. Tests write through the log or exec(), then read
// the file back with value() or ask through search().
class LogTablesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    tree = std::make_shared<TreeStandIn>();
    ServiceRegistry::instance().install<QVTreeModelBase>(tree);
    log = std::make_unique<QVLog>(db.wrap());
    Model_ServiceLocator::setCurUser(&admin);
  }
  // Undoes SetUp in reverse: the current user is cleared first, then the log goes while the
  // database and the tree are still there.
  void TearDown() override {
    Model_ServiceLocator::setCurUser(nullptr);
    log.reset();
    ServiceRegistry::instance().remove<QVTreeModelBase>();
  }

  // Runs one statement with bound values, so names with quotes need no escaping. The flag is read
  // straight after sendSqlexec, so this helper depends on the callback having run by the time that
  // call returns. A failed ASSERT here leaves the helper, not the calling test.
  void exec(const QString& sql, const QVariantList& values = {}) {
    bool ok = false;
    db.wrap()->sendSqlexec(QVSqlStatement(sql, values), [&ok](QSqlQuery*, bool done) { ok = done; });
    ASSERT_TRUE(ok) << sql.toStdString();
  }
  // Waits until the log batch has been written.
  void flush() {
    // Log entries are written in batches, so a call such as Lock() may return before its row
    // exists. The pending count has to reach 0 before the drain, or value() could read the file
    // too early.
    ASSERT_TRUE(waitUntil([&] { return db.wrap()->pendingLogStatements() == 0; }));
    ASSERT_TRUE(drain(db.wrap()));
  }
  // Reads by file path, independently of the wrap and its connection, so it sees what was really
  // written to the file.
  QString value(const QString& sql) const { return sqlite3Value(db.path(), sql); }
  // Opens the (stopped) database afresh, as a new start of the program does,
  // and searches the alarms of 2026-07-01 (UTC) there.
  void searchJulyFirstAfresh(LogReceiver& found) {
    // The wrap and the front exist for this call alone, so each call is one more opening of the
    // same file. The wait is for exactly one event, so the receiver must be a new one. The ASSERTs
    // return from this helper only; callers wrap it in ASSERT_NO_FATAL_FAILURE to stop as well.
    DataBaseWrap wrap(db.path());
    QVLog front(&wrap);
    ASSERT_TRUE(front.getLogs(nullptr, nullptr, nullptr, 0, utc("2026-07-01 00:00:00"), utc("2026-07-02 00:00:00"), 0,
                              &found));
    ASSERT_TRUE(waitUntil([&] { return found.events == 1; }));
  }

  // Runs a search and waits for its result.
  void search(LogReceiver& receiver, int kind, int index, const QVUser* user = nullptr, qvGroupData* group = nullptr,
              qvChannelData* channel = nullptr, QDateTime from = utc("2000-01-01 00:00:00"),
              QDateTime to = utc("2099-01-01 00:00:00"), int offset = 0, int limit = 0) {
    // The count is taken before the search starts, so a receiver that already holds a result waits
    // for the new one. The default limit of 0 asks for the whole result, and the default bounds
    // are wide enough for the rows of these tests.
    const int before = receiver.events;
    ASSERT_TRUE(log->getLogs(user, group, channel, index, from, to, kind, &receiver, offset, limit));
    ASSERT_TRUE(waitUntil([&] { return receiver.events > before; }));
  }

  // Declared before log and so destroyed after it, because the log is built on this database's
  // wrap.
  TestDatabase db;
  std::shared_ptr<TreeStandIn> tree;
  std::unique_ptr<QVLog> log;
  QVUser admin = makeUser(1, 0, QStringLiteral("admin"));
};

// For each hostile name, three operation entries and one system entry are written, checked in the
// file and then searched for. The loop counter gives each round its own IDs (round 1: user 101,
// group 201, channel 301, device 401), so the checks by UserID never meet rows of an earlier
// round.
TEST_F(LogTablesTest, EntriesAreStoredWithTheirNamesAsGiven) {
  int n = 0;
  for (const QString& name : hostileNames()) {
    SCOPED_TRACE(name.toStdString());
    ++n;
    QVUser user = makeUser(100 + n, 1, name + QStringLiteral(" user"));
    // The system row is found with its user's name only while TUser has that user, so the user
    // needs a real row here and not just the object.
    exec(QStringLiteral("INSERT INTO TUser(ID, Name, Type) VALUES(?, ?, 1)"), {user.ID, user.Name});
    Model_ServiceLocator::setCurUser(&user);
    DeviceIteminfo device(false);
    device.m_name = name;
    qvGroupData group;
    group.m_ID = 200 + n;
    group.setTreeItemName(name + QStringLiteral(" group"));
    // PtzCtr is handed a channel, which knows its group by m_groupID alone; the group name
    // expected in that row comes through this map. The map holds a pointer to a local object, so
    // the entry is removed again before the round ends.
    tree->groupMap().insert(group.m_ID, &group);
    qvChannelData channel;
    channel.m_ID = 300 + n;
    channel.m_groupID = group.m_ID;
    channel.m_deviceID = 400 + n;
    channel.setTreeItemName(name + QStringLiteral(" channel"));

    // The order matters: these three operation calls give rows 1, 2 and 3 by ID, and the checks
    // below rely on it. Lock() goes to the system log instead.
    log->AddDeviceOperation(&device);
    log->ModifyGroupOperation(&group);
    log->PtzCtr(&channel);
    log->Lock();
    flush();
    tree->groupMap().remove(group.m_ID);

    // The device row has no group or channel; the group row no channel.
    const QString where = QStringLiteral(" FROM TOperationLog WHERE UserID = %1 ORDER BY ID").arg(user.ID);
    // Each row reads LogType:Content:GroupID:GroupChannelID. Round 1 must give 1:0:-1:-1, then
    // 2:2:201:-1, then 6:5:201:301, where -1 stands for "no group" or "no channel".
    EXPECT_EQ(value(QStringLiteral("SELECT group_concat(LogType || ':' || Content || ':' || GroupID || ':' || "
                                   "GroupChannelID, ',')") + where)
                  .toStdString(),
              QStringLiteral("1:0:-1:-1,2:2:%1:-1,6:5:%1:%2").arg(group.m_ID).arg(channel.m_ID).toStdString());
    // The names byte for byte, as sqlite3 reads them.
    EXPECT_EQ(value(QStringLiteral("SELECT hex(DeviceName)") + where + QStringLiteral(" LIMIT 1")),
              QString::fromLatin1(name.toUtf8().toHex().toUpper()));
    // Comparing hex keeps the shell's quoting and character set out of the check. The names that
    // do not apply must be stored as empty strings: in SQL a NULL would make the whole joined text
    // NULL, and group_concat would skip that row.
    EXPECT_EQ(value(QStringLiteral("SELECT hex(group_concat(UserName || '|' || GroupName || '|' || ChannelName, '/'))") +
                    where),
              QString::fromLatin1((user.Name + "||/" + user.Name + "|" + group.itemName() + "|/" + user.Name + "|" +
                                   group.itemName() + "|" + channel.itemName())
                                      .toUtf8()
                                      .toHex()
                                      .toUpper()));
    EXPECT_EQ(value(QStringLiteral("SELECT LogType || ':' || Content FROM TSystemLog WHERE UserID = %1").arg(user.ID)),
              "3:3");

    // Found again by a search for the user, names and texts as written.
    LogReceiver found;
    // Kind 1 is the operation log and index 0 takes every type of it. The Lock() entry is
    // therefore not among the three records expected.
    search(found, 1, 0, &user);
    ASSERT_EQ(found.logs.size(), 3);
    EXPECT_EQ(found.total, 3);
    for (const QVLogBaseClass* record : found.logs) EXPECT_EQ(record->m_userName, user.Name);
    const QVLogBaseClass* ptz = found.logs.first();  // the newest, or of the same second the last written
    EXPECT_EQ(ptz->m_channelName, channel.itemName());
    EXPECT_EQ(ptz->m_groupName, group.itemName());
    EXPECT_EQ(ptz->m_typeText, textOf(689));
    EXPECT_EQ(ptz->m_contentText, user.Name + QStringLiteral(": ") + textOf(698));
    // The oldest record is the device entry, whose text ends with the device's name as given.
    EXPECT_EQ(found.logs.last()->m_contentText, user.Name + QStringLiteral(": ") + textOf(690) + name);
    LogReceiver system;
    // Kind 2 is the system log. Index 3 selects LogType 3, the type Lock() wrote above.
    search(system, 2, 3, &user);
    ASSERT_EQ(system.logs.size(), 1);
    EXPECT_EQ(system.logs.first()->m_contentText, user.Name + QStringLiteral(": ") + textOf(715));
  }
}

// Feeds chAlarm a range of types that runs past both ends of the logged ones and compares its
// answer with subTypeOf: a type without a sub-type must give an empty statement.
TEST_F(LogTablesTest, AlarmRowsOfADrainForTheLoggedTypesOnly) {
  qvChannelData channel;
  channel.m_ID = 31;
  channel.m_groupID = 21;
  channel.m_deviceID = 11;
  QVector<QVSqlStatement> rows;
  for (int type = -1; type <= 16; ++type) {
    // The type is encoded in the second, so ordering by HappenTime is ordering by type: type 0
    // falls on 10:00:01 and type 14 on 10:00:15.
    const QVSqlStatement row = log->chAlarm(type, &channel, utc("2026-05-01 10:00:00").addSecs(type + 1));
    QVAlarmLog::AlarmSubType subType;
    EXPECT_EQ(row.sql.isEmpty(), !QVAlarmLog::subTypeOf(type, subType)) << type;
    // The empty statements are kept in the list on purpose; addAlarmLogs has to pass over them,
    // and the count of 12 below shows that it does.
    rows << row;
  }
  EXPECT_TRUE(log->chAlarm(0, nullptr, utc("2026-05-01 10:00:00")).sql.isEmpty());
  ASSERT_TRUE(log->addAlarmLogs(rows));
  flush();
  // The LogType is not the alarm type: type 0 is stored as 3 and type 1 as 5. Of the 18 types
  // tried, 12 leave a row.
  EXPECT_EQ(value("SELECT group_concat(LogType, ',') FROM (SELECT LogType FROM TAlarmLog ORDER BY HappenTime)"),
            "3,5,2,8,9,10,11,12,13,14,7,6");
  // The user ID is that of the current user, while the group, device and channel IDs come from the
  // channel object.
  EXPECT_EQ(value("SELECT count(*) FROM TAlarmLog WHERE UserID = 1 AND GroupID = 21 AND GroupDeviceID = 11 AND "
                  "GroupChannelID = 31 AND Content = LogType AND Comment = ''"),
            "12");
  // The first row is type 0 at one second past and the last is type 14 at fifteen, so types -1, 15
  // and 16 left nothing.
  EXPECT_EQ(value("SELECT min(HappenTime) || ' ' || max(HappenTime) FROM TAlarmLog"),
            "2026-05-01 10:00:01 2026-05-01 10:00:15");
}

TEST_F(LogTablesTest, DeviceLoginModeWritesNoRow) {
  // The mode holds for the scope of this object, so it must be in place before the first call
  // below.
  ScopedLoginMode device(1);
  DeviceIteminfo dev(false);
  qvGroupData group;
  qvChannelData channel;
  log->AddDeviceOperation(&dev);
  log->ModifyDeviceOperation(&dev);
  log->DelDeviceOperation(&dev);
  log->AddGroupOperation(&group);
  log->ModifyGroupOperation(&group);
  log->DelGroupOperation(&group);
  log->AddGroupChannelOperation(&channel);
  log->ModifyGroupChannelOperation(&channel);
  log->DelGroupChannelOperation(&channel);
  log->StartNetworkPreviewOperation(&channel);
  log->StopNetworkPreviewOperation(&channel);
  log->PtzCtr(&channel);
  log->AddUserAccountOperation();
  log->ModifyUserAccountOperation();
  log->DelUserAccountOperation();
  EXPECT_FALSE(log->LogSearchOperation());
  log->UserLogin();
  log->UserLogoff();
  log->Lock();
  log->Unlock();
  EXPECT_TRUE(log->chAlarm(0, &channel, QDateTime::currentDateTime()).sql.isEmpty());
  // A ready-made, valid statement is refused too, so the mode is checked here as well and not just
  // where statements are built.
  EXPECT_FALSE(log->addAlarmLogs({QVSqlStatement(QStringLiteral("INSERT INTO TAlarmLog(Comment) VALUES('x')"))}));
  db.stop();
  // Counts cannot be negative, so a sum of 0 means that each of the three tables is empty.
  EXPECT_EQ(value("SELECT (SELECT count(*) FROM TAlarmLog) + (SELECT count(*) FROM TOperationLog) + "
                  "(SELECT count(*) FROM TSystemLog)"),
            "0");
}

TEST_F(LogTablesTest, TheLogSearchEntryIsFoundByTheSearchThatFollowsIt) {
  // Returns true once the entry is written, and false in device-login mode, as the test above
  // shows.
  ASSERT_TRUE(log->LogSearchOperation());
  // No wait for the batch: the entry is written before the call returns.
  LogReceiver found;
  // Index 10 of the operation log is the log search itself.
  search(found, 1, 10);
  ASSERT_EQ(found.logs.size(), 1);
  // The cast rests on a kind 1 search delivering QVOperationLog objects.
  EXPECT_EQ(static_cast<QVOperationLog*>(found.logs.first())->m_logType, QVOperationLog::kLogSearch);
  EXPECT_EQ(found.logs.first()->m_contentText, QStringLiteral("admin: ") + textOf(708));
  // An index outside the list, a kind outside 0 to 2 or no receiver start nothing.
  EXPECT_FALSE(log->getLogs(nullptr, nullptr, nullptr, 13, QDateTime(), QDateTime(), 1, &found));
  // These calls pass null dates and differ in what is wrong: a kind past 2 here, and a missing
  // receiver in the next. The refusal is the return value, so no result needs to be waited for.
  EXPECT_FALSE(log->getLogs(nullptr, nullptr, nullptr, 0, QDateTime(), QDateTime(), 3, &found));
  EXPECT_FALSE(log->getLogs(nullptr, nullptr, nullptr, 0, QDateTime(), QDateTime(), 0, nullptr));
}

// Seeded rows of the three logs, each tagged in its Comment, and who may
// see them.
class LogScopeTest : public LogTablesTest {
 protected:
  // Builds on the base fixture, whose database must exist before the first exec(). The parent
  // links are written to TUser because QVUser objects made by makeUser carry none, so a sub-user's
  // scope has to come from that table.
  void SetUp() override {
    LogTablesTest::SetUp();
    const QStringList hostile = hostileNames();
    // Users: 1 the super user; 7 a sub-user with sub-users 8 and 10 (10
    // with a hostile name); 9 a sub-user of the super user.
    exec(QStringLiteral("INSERT INTO TUser(ID, Name, Type, ParentUserID) VALUES(1, 'admin', 0, 0), "
                        "(7, 'seven', 1, 1), (8, 'eight', 1, 7), (9, 'nine', 1, 1), (10, ?, 1, 7)"),
         {hostile.first()});
    // Group 21 and channel 31 carry hostile names, and row a3 points at both, so the joins are
    // tried with such names as well.
    exec(QStringLiteral("INSERT INTO TGroup(ID, Name, parentID) VALUES(20, 'Yard', 1), (21, ?, 1)"), {hostile.at(3)});
    exec(QStringLiteral("INSERT INTO TGroupChannel(ID, Name, GroupID, DeviceID) VALUES(30, 'Gate', 20, 5), "
                        "(31, ?, 21, 5), (32, 'Door', 20, 5)"),
         {hostile.at(5)});
    // One entry that goes into all three logs under the same tag. Only the type differs per table,
    // so the same scope can be compared across the kinds.
    struct Row {
      const char* tag;
      int user, group, channel;
      const char* time;
      int alarmType, operationType, systemType;
    };
    // a4 and a5 lie exactly on the first and last second of 2026-03-10, a6 and a8 one second
    // outside it. a7 names group 99 and channel 98, which have no rows in TGroup or TGroupChannel.
    const Row rows[] = {
        {"a1", 7, 20, 30, "2026-03-10 08:00:00", 3, 6, 1},  {"a2", 8, 20, 32, "2026-03-10 09:00:00", 2, 5, 2},
        {"a3", 9, 21, 31, "2026-03-10 10:00:00", 3, 6, 1},  {"a4", 1, 20, 30, "2026-03-10 00:00:00", 3, 6, 3},
        {"a5", 7, 20, 30, "2026-03-10 23:59:59", 11, 5, 4}, {"a6", 7, 20, 30, "2026-03-09 23:59:59", 3, 6, 1},
        {"a7", 10, 99, 98, "2026-03-10 12:00:00", 2, 5, 2}, {"a8", 8, 20, 30, "2026-03-11 00:00:00", 3, 6, 1},
    };
    for (const Row& r : rows) {
      exec(QStringLiteral("INSERT INTO TAlarmLog(UserID, GroupID, GroupDeviceID, GroupChannelID, HappenTime, LogType, "
                          "Content, Comment) VALUES(?, ?, 5, ?, ?, ?, ?, ?)"),
           {r.user, r.group, r.channel, QString::fromLatin1(r.time), r.alarmType, r.alarmType, QString::fromLatin1(r.tag)});
      // The content is the same for each operation row; the tests tell these rows apart by LogType
      // and Comment.
      exec(QStringLiteral("INSERT INTO TOperationLog(UserID, GroupID, GroupChannelID, HappenTime, LogType, Content, "
                          "Comment) VALUES(?, ?, ?, ?, ?, '3', ?)"),
           {r.user, r.group, r.channel, QString::fromLatin1(r.time), r.operationType, QString::fromLatin1(r.tag)});
      exec(QStringLiteral("INSERT INTO TSystemLog(UserID, HappenTime, LogType, Content, Comment) VALUES(?, ?, ?, ?, ?)"),
           {r.user, QString::fromLatin1(r.time), r.systemType, QString::number(r.systemType), QString::fromLatin1(r.tag)});
    }
    // The objects get IDs but no names, so a search can select by ID alone and the names in its
    // records must come from the database.
    yard.m_ID = 20;
    other.m_ID = 21;
    gate.m_ID = 30;
    gate.m_groupID = 20;
  }

  // yard is group 20, other is group 21 with the hostile name, and gate is channel 30 of yard.
  qvGroupData yard, other;
  qvChannelData gate;
  QVUser seven = makeUser(7, 1, QStringLiteral("seven"));
  QVUser nine = makeUser(9, 1, QStringLiteral("nine"));
  QVUser ten = makeUser(10, 1, hostileNames().first());
};

TEST_F(LogScopeTest, WhoSeesWhichRows) {
  // The day of the rows, both bounds included (times are UTC: the bounds
  // are given as such).
  const QDateTime from = utc("2026-03-10 00:00:00"), to = utc("2026-03-10 23:59:59");
  // current is who asks, user is whose rows are asked for; a null user leaves the choice to the
  // rights of current.
  struct Case {
    const char* what;
    const QVUser* current;
    const QVUser* user;
    qvGroupData* group;
    qvChannelData* channel;
    int kind, index;
    QStringList tags;  // newest first
  };
  // A named user replaces the asker's own scope and brings that user's rows alone: "seven" named
  // gives a5 and a1, without a2 and a7 of its sub-users. The alarm index is a list position, not a
  // LogType: index 2 finds LogType 3 and index 9 finds LogType 11. For the operation and system
  // logs tried here, index and LogType agree.
  const Case cases[] = {
      {"super user, every row of the day", &admin, nullptr, nullptr, nullptr, 0, 0,
       {"a5", "a7", "a3", "a2", "a1", "a4"}},
      {"sub-user: its own rows and its sub-users'", &seven, nullptr, nullptr, nullptr, 0, 0, {"a5", "a7", "a2", "a1"}},
      {"sub-user without sub-users", &nine, nullptr, nullptr, nullptr, 0, 0, {"a3"}},
      {"a named user, whoever asks", &seven, &nine, nullptr, nullptr, 0, 0, {"a3"}},
      {"a named user with a hostile name", &admin, &ten, nullptr, nullptr, 0, 0, {"a7"}},
      {"a group", &admin, nullptr, &yard, nullptr, 0, 0, {"a5", "a2", "a1", "a4"}},
      {"a group and a channel", &admin, nullptr, &yard, &gate, 0, 0, {"a5", "a1", "a4"}},
      {"a sub-user's rows of a group and a channel", &seven, nullptr, &yard, &gate, 0, 0, {"a5", "a1"}},
      {"a channel without its group finds nothing", &admin, nullptr, nullptr, &gate, 0, 0, {}},
      {"a group of hostile name", &admin, nullptr, &other, nullptr, 0, 0, {"a3"}},
      {"one sub-type (motion)", &admin, nullptr, nullptr, nullptr, 0, 2, {"a3", "a1", "a4"}},
      {"a sub-user's sub-type", &seven, nullptr, nullptr, nullptr, 0, 9, {"a5"}},
      {"operation log, super user", &admin, nullptr, nullptr, nullptr, 1, 0, {"a5", "a7", "a3", "a2", "a1", "a4"}},
      {"operation log, sub-user and a sub-type", &seven, nullptr, nullptr, nullptr, 1, 6, {"a1"}},
      {"operation log, a group and a channel", &admin, nullptr, &yard, &gate, 1, 0, {"a5", "a1", "a4"}},
      {"system log, sub-user", &seven, nullptr, nullptr, nullptr, 2, 0, {"a5", "a7", "a2", "a1"}},
      {"system log ignores group and channel", &admin, nullptr, &yard, &gate, 2, 2, {"a7", "a2"}},
      {"system log, a named user", &admin, &seven, nullptr, nullptr, 2, 0, {"a5", "a1"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // setCurUser takes a non-const pointer, while the table keeps its users const.
    Model_ServiceLocator::setCurUser(const_cast<QVUser*>(c.current));
    LogReceiver found;
    // A case without rows must still deliver an event with a total of 0; otherwise search() would
    // wait in vain.
    search(found, c.kind, c.index, c.user, c.group, c.channel, from, to);
    EXPECT_EQ(found.comments(), c.tags);
    EXPECT_EQ(found.total, c.tags.size());
  }
  Model_ServiceLocator::setCurUser(&admin);
}

TEST_F(LogScopeTest, NamesAreJoinedAndStayEmptyForRowsWhoseObjectsAreGone) {
  LogReceiver found;
  search(found, 0, 0, nullptr, nullptr, nullptr, utc("2026-03-10 00:00:00"), utc("2026-03-10 23:59:59"));
  // The map borrows records owned by found, so found must not be searched again while it is in
  // use. The later search has a receiver of its own for that reason.
  QMap<QString, const QVLogBaseClass*> byTag;
  for (const QVLogBaseClass* record : found.logs) byTag.insert(record->m_comment, record);
  // operator[] on a missing key would insert a null pointer, and the lines below would dereference
  // it, so the keys are checked first.
  ASSERT_TRUE(byTag.contains("a3") && byTag.contains("a7") && byTag.contains("a5"));
  EXPECT_EQ(byTag["a3"]->m_userName, QStringLiteral("nine"));
  EXPECT_EQ(byTag["a3"]->m_groupName, hostileNames().at(3));
  EXPECT_EQ(byTag["a3"]->m_channelName, hostileNames().at(5));
  EXPECT_EQ(byTag["a3"]->m_typeText, textOf(731));
  EXPECT_EQ(byTag["a5"]->m_typeText, textOf(734));
  EXPECT_EQ(byTag["a5"]->m_contentText, textOf(734));
  // The user of a7 still exists and is named, although its group and channel are not there: one
  // missing object must not drop the row or the other names.
  EXPECT_EQ(byTag["a7"]->m_userName, hostileNames().first());
  EXPECT_TRUE(byTag["a7"]->m_groupName.isEmpty());
  EXPECT_TRUE(byTag["a7"]->m_channelName.isEmpty());
  // A deleted user leaves a system row without a name.
  exec(QStringLiteral("DELETE FROM TUser WHERE ID = 9"));
  LogReceiver system;
  search(system, 2, 0, &nine);
  ASSERT_EQ(system.logs.size(), 1);
  EXPECT_TRUE(system.logs.first()->m_userName.isEmpty());
  EXPECT_EQ(system.logs.first()->m_contentText, QStringLiteral(": ") + textOf(973));
}

// Rows lie one minute apart, so time alone fixes the order and tag 64 is the newest.
TEST_F(LogTablesTest, PagesAreCutInSqlAndCountTheWholeResult) {
  for (int i = 0; i < 65; ++i) {
    exec(QStringLiteral("INSERT INTO TSystemLog(UserID, HappenTime, LogType, Content, Comment) VALUES(1, ?, 1, '1', ?)"),
         {utc("2026-06-01 00:00:00").addSecs(i * 60).toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")), QString::number(i)});
  }
  struct Case {
    int offset, limit;
    int first, count;  // the tag of the first record (the newest is 64)
  };
  // Offset 30 starts at tag 34 and ends at 5. Offset 60 has only tags 4 to 0 left, and offset 90
  // lies past the end, yet the total must still be 65. A limit of 0 returns all 65.
  for (const Case& c : {Case{0, 30, 64, 30}, Case{30, 30, 34, 30}, Case{60, 30, 4, 5}, Case{90, 30, 0, 0},
                        Case{0, 0, 64, 65}}) {
    SCOPED_TRACE(c.offset);
    LogReceiver page;
    search(page, 2, 0, nullptr, nullptr, nullptr, utc("2026-06-01 00:00:00"), utc("2026-06-02 00:00:00"), c.offset,
           c.limit);
    EXPECT_EQ(page.total, 65);
    ASSERT_EQ(page.logs.size(), c.count);
    // first() must not be called on the empty page.
    if (c.count) {
      EXPECT_EQ(page.logs.first()->m_comment, QString::number(c.first));
    }
  }
}

TEST_F(LogTablesTest, EveryPageAndEveryChunkOfAResultWithSharedSecondsHoldsItsRowsOnce) {
  // 65 operation rows in 20 seconds, each named by its number: rows of the
  // same second are ordered by ID.
  for (int i = 0; i < 65; ++i) {
    // The number goes into ChannelName as well as Comment, because the chunk check below
    // identifies its rows by channelName. With i % 20, second 19 is shared by 19, 39 and 59, so
    // the order starts 59, 39, 19, 58.
    exec(QStringLiteral("INSERT INTO TOperationLog(UserID, HappenTime, LogType, Content, Comment, ChannelName) "
                        "VALUES(1, ?, 6, '5', ?, ?)"),
         {utc("2026-06-01 00:00:00").addSecs(i % 20).toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")),
          QString::number(i), QString::number(i)});
  }
  const QDateTime from = utc("2026-06-01 00:00:00");
  const QDateTime to = utc("2026-06-02 00:00:00");
  LogReceiver all;
  // The unpaged result is the reference that both the pages and the chunks are compared with.
  search(all, 1, 0, nullptr, nullptr, nullptr, from, to);
  const QStringList order = all.comments();
  ASSERT_EQ(order.size(), 65);
  EXPECT_EQ(order.first(), QStringLiteral("59")) << "the newest second, the highest ID";
  // Pages before and past the middle (read from the oldest end) each hold
  // their slice of the whole order.
  QStringList paged;
  // Offsets 0, 30 and 60 give pages of 30, 30 and 5 rows. Rows of one second lie on both sides of
  // a page edge, so without the ID as second sort key a row could show up twice or not at all.
  for (int offset = 0; offset < 65; offset += 30) {
    LogReceiver page;
    search(page, 1, 0, nullptr, nullptr, nullptr, from, to, offset, 30);
    EXPECT_EQ(page.total, 65);
    EXPECT_EQ(page.comments(), order.mid(offset, 30)) << "offset " << offset;
    paged += page.comments();
  }
  EXPECT_EQ(paged, order);
  // Chunks of 7 after each other's last row: the same order, no row twice.
  const QVLogQuery query = log->makeQuery(nullptr, nullptr, nullptr, 0, from, to, 1);
  ASSERT_TRUE(query.isValid());
  QStringList chunked;
  // A default cursor starts at the newest row; after that, each chunk hands back the cursor for
  // the next.
  QVLogSearch::Cursor cursor;
  // 65 rows in sevens make nine full chunks and one of 2, and the eleventh read is empty and ends
  // the loop. The limit of 20 stops the test if the cursor fails to move on.
  for (int round = 0; round < 20; ++round) {
    QVector<QVLogRow> rows;
    bool done = false, ok = false;
    // The callback fills locals by reference and may run after readLogChunk has returned, so the
    // round waits for done before it looks at them or goes on.
    ASSERT_TRUE(QVLog::readLogChunk(log->logDatabase(), query, cursor, 7, [&](QVector<QVLogRow> read, QVLogSearch::Cursor next, bool good) {
      rows = std::move(read);
      cursor = next;
      ok = good;
      done = true;
    }));
    ASSERT_TRUE(waitUntil([&] { return done; }));
    ASSERT_TRUE(ok);
    if (rows.isEmpty()) break;
    for (const QVLogRow& row : rows) chunked << row.channelName;
    EXPECT_LE(rows.size(), 7);
  }
  EXPECT_EQ(chunked, order);
}

TEST_F(LogTablesTest, TheBackupOfAResultOfManyChunksHoldsEachRowOnceInOrder) {
  // 12,345 operation rows in 10 minutes (about 20 a second), more than two
  // chunks of the backup: each named by its number in its channel name.
  exec(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 12344) "
                      "INSERT INTO TOperationLog(UserID, HappenTime, LogType, Content, Comment, ChannelName) "
                      "SELECT 1, datetime(?, '+' || (i % 600) || ' seconds'), 6, '5', '', i FROM n"),
       {QStringLiteral("2026-06-01 00:00:00")});
  // With i % 600, seconds 0 to 344 hold 21 rows and the rest 20, so a chunk edge is likely to fall
  // among rows of one second, where order is decided by ID.
  const QDateTime from = utc("2026-06-01 00:00:00");
  const QDateTime to = utc("2026-06-02 00:00:00");
  LogReceiver all;
  search(all, 1, 0, nullptr, nullptr, nullptr, from, to);
  ASSERT_EQ(all.logs.size(), 12345);
  QStringList order;
  for (const QVLogBaseClass* record : all.logs) order << record->m_channelName;
  const QVLogQuery query = log->makeQuery(nullptr, nullptr, nullptr, 0, from, to, 1);
  ASSERT_TRUE(query.isValid());
  TempDir dir;
  const QString path = QString::fromStdString(dir.file("operations.xlsx"));
  QVLogBackupJob job(path, QVLogBackupJob::FirstColumn::Group, log->logDatabase(), query, 12345);
  // The spy must be connected before start(), or a quick job could finish unnoticed. The signal
  // carries a success flag first and an error text second.
  QSignalSpy finished(&job, &QVLogBackupJob::finished);
  job.start();
  ASSERT_TRUE(finished.wait(120000));
  ASSERT_TRUE(finished.at(0).at(0).toBool()) << finished.at(0).at(1).toString().toStdString();
  const XlsxReadBack book = readXlsx(path);
  ASSERT_TRUE(book.ok) << book.error.toStdString();
  ASSERT_EQ(book.sheets.size(), 1);
  // One heading row and 12,345 records.
  ASSERT_EQ(book.rowCount(), 12346);
  QStringList written;
  // Starts at 1 to skip the heading. With Group as the first column, the channel name is in the
  // cell at index 1.
  for (int i = 1; i < book.sheets.at(0).rows.size(); ++i) written << book.sheets.at(0).rows.at(i).at(1).value;
  EXPECT_EQ(written, order);
}

// Needs a process running in Berlin time; the two ASSERTs on the local clock stop the test early
// if it is not.
TEST_F(LogTablesTest, TimesKeepTheirOrderAcrossTheEndOfSummerTime) {
  // 2026-10-25 in Berlin: 02:30 summer time comes before 02:10 winter time.
  qvChannelData channel;
  channel.m_ID = 3;
  const QDateTime summer = utc("2026-10-25 00:30:00");
  const QDateTime winter = utc("2026-10-25 01:10:00");
  ASSERT_EQ(summer.toLocalTime().toString("hh:mm"), "02:30");
  ASSERT_EQ(winter.toLocalTime().toString("hh:mm"), "02:10");
  // One time is passed as local and the other as UTC, and the later one comes first, so the stored
  // values show that chAlarm writes the moment in UTC whatever form it is given in.
  ASSERT_TRUE(log->addAlarmLogs({log->chAlarm(0, &channel, winter.toLocalTime()), log->chAlarm(1, &channel, summer)}));
  flush();
  EXPECT_EQ(value("SELECT group_concat(HappenTime || '=' || LogType, ',') FROM (SELECT * FROM TAlarmLog ORDER BY "
                  "HappenTime)"),
            "2026-10-25 00:30:00=5,2026-10-25 01:10:00=3");
  // The bounds are given in local time, and the upper one is the very second of the winter alarm,
  // which must still be included.
  LogReceiver found;
  search(found, 0, 0, nullptr, nullptr, nullptr, utc("2026-10-25 00:00:00").toLocalTime(),
         utc("2026-10-25 01:10:00").toLocalTime());
  ASSERT_EQ(found.logs.size(), 2);
  // Shown in local time the pair looks reversed, 02:10 above 02:30; the order follows the stored
  // UTC times, not the text shown.
  EXPECT_EQ(found.logs.at(0)->m_happenTime, "2026-10-25 02:10:00");  // the later one first
  EXPECT_EQ(found.logs.at(1)->m_happenTime, "2026-10-25 02:30:00");
}

TEST_F(LogTablesTest, AnOlderDatabaseIsBroughtUpToDateOnce) {
  // The file is changed from outside by sqlite3, so the program's own database is stopped first.
  db.stop();
  // As an older version left it: local times, no user-and-time index.
  const SqliteResult older = sqlite3(
      db.path(), "DROP INDEX TAlarmLog_UserTime; DROP INDEX TAlarmLog_HappenTime; DROP INDEX TSystemLog_UserTime; "
                 "INSERT INTO TAlarmLog(UserID, HappenTime, LogType, Content, Comment) VALUES(1, '2026-07-01 12:00:00', "
                 "3, 3, 'old'), (1, 'not a time', 3, 3, 'odd'); "
                 "INSERT INTO TSystemLog(UserID, HappenTime, LogType, Content) VALUES(1, '2026-01-01 12:00:00', 1, '1');"
                 "INSERT INTO TOperationLog(UserID, HappenTime, LogType, Content) VALUES(1, '2026-01-01 12:00:00', 1, '0')");
  ASSERT_EQ(older.exitCode, 0) << older.err.toStdString();
  // The second opening is the real check: converting again would turn 10:00 into 08:00, and the
  // record would no longer be shown as noon.
  for (int run = 0; run < 2; ++run) {
    SCOPED_TRACE(run);
    LogReceiver found;
    ASSERT_NO_FATAL_FAILURE(searchJulyFirstAfresh(found));
    ASSERT_EQ(found.logs.size(), 1);
    // Noon in Berlin in July is 10:00 UTC, and is shown as noon again.
    EXPECT_EQ(found.logs.first()->m_happenTime, "2026-07-01 12:00:00");
  }
  // A value that cannot be read as a time is kept as it was instead of being lost.
  EXPECT_EQ(value("SELECT group_concat(HappenTime, ',') FROM TAlarmLog"), "2026-07-01 10:00:00,not a time");
  // In January Berlin is one hour ahead of UTC, in July two, so the offset has to be worked out
  // for each row's own date.
  EXPECT_EQ(value("SELECT HappenTime FROM TSystemLog"), "2026-01-01 11:00:00");
  // A table that had its index was left as it was.
  EXPECT_EQ(value("SELECT HappenTime FROM TOperationLog"), "2026-01-01 12:00:00");
  // The three dropped indexes are back beside the one that was kept.
  EXPECT_EQ(value("SELECT count(*) FROM sqlite_master WHERE type = 'index' AND name IN ('TAlarmLog_UserTime', "
                  "'TAlarmLog_HappenTime', 'TSystemLog_UserTime', 'TOperationLog_UserTime')"),
            "4");
}

TEST_F(LogTablesTest, ThePreviousVersionsDatabaseGetsTheAlarmIndexesAndTheSearchesUseThem) {
  db.stop();
  // As the previous version left it: UTC times, the user-and-time indexes,
  // but no alarm index by type or by channel.
  const SqliteResult previous = sqlite3(
      db.path(), "DROP INDEX TAlarmLog_TypeTime; DROP INDEX TAlarmLog_ChannelTime; "
                 "INSERT INTO TAlarmLog(UserID, GroupID, GroupChannelID, HappenTime, LogType, Content, Comment) "
                 "VALUES(1, 2, 3, '2026-07-01 12:00:00', 3, 3, 'kept')");
  ASSERT_EQ(previous.exitCode, 0) << previous.err.toStdString();
  LogReceiver found;
  ASSERT_NO_FATAL_FAILURE(searchJulyFirstAfresh(found));
  ASSERT_EQ(found.logs.size(), 1);
  // The user-and-time indexes are present in this file, so its times count as UTC already; a
  // conversion would have given 10:00.
  EXPECT_EQ(value("SELECT HappenTime FROM TAlarmLog"), "2026-07-01 12:00:00") << "UTC times are not converted again";
  // Compares the exact definitions, since the column order decides which searches can use an
  // index. Sorted by name, the channel index comes first.
  EXPECT_EQ(value("SELECT group_concat(sql, ';') FROM (SELECT sql FROM sqlite_master WHERE name IN "
                  "('TAlarmLog_TypeTime', 'TAlarmLog_ChannelTime') ORDER BY name)"),
            "CREATE INDEX TAlarmLog_ChannelTime ON TAlarmLog(GroupChannelID, GroupID, HappenTime);"
            "CREATE INDEX TAlarmLog_TypeTime ON TAlarmLog(LogType, HappenTime)");
  // The count, the pages and the chunks of a search by type, and by a
  // group's channel, go through those indexes.
  EXPECT_EQ(searchesOffTheirIndexes(db.path()), QStringList());
}

// A write (the login's system entry) leaves the long index builds alone;
// prepareTables makes them with their progress, 0 first and 100 last, and
// only once; the search after it finds them made.
TEST_F(LogTablesTest, TheLaterIndexesAreMadeByPrepareTablesWithTheirProgressNotByAWrite) {
  db.stop();
  // 200,000 rows make the builds long enough to report steps between 0 and 100. They spread over
  // channels 3 to 9 and LogTypes 2 to 14, one row a second.
  const SqliteResult previous = sqlite3(
      db.path(), "DROP INDEX TAlarmLog_TypeTime; DROP INDEX TAlarmLog_ChannelTime; "
                 "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 199999) "
                 "INSERT INTO TAlarmLog(UserID, GroupID, GroupChannelID, HappenTime, LogType, Content) "
                 "SELECT 1, 2, 3 + i % 7, datetime(1782900000 + i, 'unixepoch'), 2 + i % 13, 3 FROM n");
  ASSERT_EQ(previous.exitCode, 0) << previous.err.toStdString();
  const QString later = QStringLiteral(
      "SELECT count(*) FROM sqlite_master WHERE name IN ('TAlarmLog_TypeTime', 'TAlarmLog_ChannelTime')");
  {
    // The inner scope closes this wrap and front before the file is opened afresh below.
    DataBaseWrap wrap(db.path());
    QVLog front(&wrap);
    front.UserLogin();
    ASSERT_TRUE(drain(&wrap));
    EXPECT_EQ(value(later), "0") << "a write does not wait for the index builds";

    QList<int> percents;
    // The report may be called on another thread, so it only queues the append for the main
    // thread. That keeps percents on one thread, and it means the values arrive when events are
    // processed, not when drain() returns.
    auto report = [&percents](int percent) {
      QMetaObject::invokeMethod(QCoreApplication::instance(), [&percents, percent] { percents << percent; },
                                Qt::QueuedConnection);
    };
    front.prepareTables(report);
    // The second call must find the indexes made and report nothing; otherwise 100 would be in the
    // list twice.
    front.prepareTables(report);
    ASSERT_TRUE(drain(&wrap));
    // Delivers the queued appends, which must all have run before percents is read and before it
    // goes out of scope.
    QCoreApplication::processEvents();
    EXPECT_EQ(value(later), "2");
    ASSERT_GE(percents.size(), 3) << "0, some steps between, 100";
    EXPECT_EQ(percents.first(), 0);
    EXPECT_EQ(percents.last(), 100);
    EXPECT_TRUE(std::is_sorted(percents.begin(), percents.end()));
    EXPECT_EQ(percents.count(100), 1) << "once per database";
    EXPECT_LT(percents.at(percents.size() - 2), 100) << "100 only at the end";
  }
  EXPECT_EQ(searchesOffTheirIndexes(db.path()), QStringList());
  // A database that has them reports nothing.
  DataBaseWrap wrap(db.path());
  QVLog front(&wrap);
  // A plain counter is enough here: it is read after the drain, and no call is expected.
  int reports = 0;
  front.prepareTables([&reports](int) { ++reports; });
  ASSERT_TRUE(drain(&wrap));
  EXPECT_EQ(reports, 0);
}

TEST_F(LogTablesTest, AReceiverDeletedBeforeItsResultGetsNothing) {
  auto gone = std::make_unique<LogReceiver>();
  LogReceiver kept;
  {
    // Holding the database thread keeps the search from finishing while its receiver is deleted.
    // The thread is let go at the end of this block, after gone.reset(), so the result then meets
    // a receiver that no longer exists.
    HeldDatabaseThread held(db.wrap());
    ASSERT_TRUE(held.waitHeld());
    ASSERT_TRUE(log->getLogs(nullptr, nullptr, nullptr, 0, utc("2000-01-01 00:00:00"), utc("2099-01-01 00:00:00"), 0,
                             gone.get()));
    gone.reset();
  }
  // A later search on the same log must still be answered, and with its own single result.
  search(kept, 0, 0);
  EXPECT_EQ(kept.events, 1);
  // Gives any event left over from the first search the chance to be delivered while the test is
  // still running.
  QCoreApplication::processEvents();
}

TEST_F(LogTablesTest, AUserSwitchWritesTheLogoffOfTheOldUserThenTheLoginOfTheNew) {
  // The fixture's unique_ptr keeps ownership, so the shared_ptr gets a deleter that does nothing;
  // an ordinary one would delete the log twice.
  ServiceRegistry::instance().install<QVLogApi>(std::shared_ptr<QVLogApi>(log.get(), [](QVLogApi*) {}));
  QVAccountSessionDialogs session;
  QVUser next = makeUser(5, 1, QStringLiteral("next"));
  session.logUserLogin(admin);
  session.logUserLogoff(admin);  // before the new user becomes current
  Model_ServiceLocator::setCurUser(&next);
  session.logUserLogin(next);
  // The registry must let go of the log before TearDown destroys it.
  ServiceRegistry::instance().remove<QVLogApi>();
  flush();
  // LogType 1 is a login and 2 a logoff: admin in, admin out, then user 5 in. Ordering by ID
  // checks the order of writing, since the entries may share a second.
  EXPECT_EQ(value("SELECT group_concat(UserID || ':' || LogType, ',') FROM (SELECT * FROM TSystemLog ORDER BY ID)"),
            "1:1,1:2,5:1");
}

}  // namespace
}  // namespace qvtest
