// The group and group-channel tables on a real database file: the subtree
// load matches whole path steps, names are stored exactly as given, list
// jobs are all or nothing and report after their commit, and a channel
// delete takes every row that hangs off the channel.
#include <gtest/gtest.h>

#include <memory>

#include "device/DeviceDbFixture.h"
#include "core/CoreTestSupport.h"
#include "core/db/DataBaseWrap.h"
#include "core/tree/qvTreeNodes.h"
#include "device/models/qvgroupChTable.h"
#include "device/models/qvgroupTable.h"
#include "support/qt/SqliteShell.h"
#include "events/EventTypes.h"

namespace {

using qvtest::sqlite3Value;

// Keeps the order of the rows, so the comparisons below also check the order in which groups are
// loaded.
QList<quint64> ids(const QList<QVGroupRow>& rows) {
  QList<quint64> out;
  for (const QVGroupRow& row : rows) out << row.id;
  return out;
}

TEST(GroupTable, SubtreeLoadMatchesWholePathSteps) {
  qvtest::TestDatabase db;
  ASSERT_TRUE(qvtest::seedDeviceRows(db.path()));
  // ID 0 loads all groups, any other ID that group with its descendants. Group 23 has the path
  // /1/23/, which begins with /1/2 but not with /1/2/, so loading group 2 must give 2 and 4
  // without 23. The unknown ID 77 gives an empty list and still reports success.
  const struct {
    quint64 id;
    QList<quint64> expected;
  } cases[] = {{0, {1, 2, 4, 5, 23}}, {2, {2, 4}}, {1, {1, 2, 4, 5, 23}}, {4, {4}}, {77, {}}};
  for (const auto& c : cases) {
    auto rows = std::make_shared<QList<QVGroupRow>>();
    qvtest::DbTextRecorder receiver;
    // The table object is a temporary that is gone at the end of this statement, before the test
    // waits for the event. The job must not depend on it; the shared pointer keeps the result list
    // alive.
    qvgroupTable(nullptr, db.wrap()).getGroup(rows, &receiver, c.id);
    ASSERT_TRUE(receiver.waitFor(1));
    EXPECT_EQ(receiver.events[0].type, EVT_GROUPS_LOADED);
    EXPECT_EQ(receiver.events[0].op, 3);
    EXPECT_TRUE(receiver.events[0].ok);
    EXPECT_EQ(ids(*rows), c.expected) << "group " << c.id;
  }
  EXPECT_EQ(sqlite3Value(db.path(), QStringLiteral("SELECT Path FROM TGroup WHERE ID = 23")), QStringLiteral("/1/23/"));
}

TEST(GroupTable, NamesAreStoredAsGivenAndRowsChangeByTheirOwnStatements) {
  qvtest::TestDatabase db;
  qvgroupTable table(nullptr, db.wrap());
  qvGroupData group;
  // If the name were pasted into the statement text, its apostrophe would end the literal early
  // and the rest would be read as SQL.
  const QString name = QStringLiteral("O'Brien's \"yard\"; DROP TABLE TUser; --");
  group.setTreeItemName(name);
  group.m_parentID = 1;
  ASSERT_TRUE(table.addGroup(group));
  ASSERT_NE(group.m_ID, 0u);
  const QString where = QStringLiteral(" FROM TGroup WHERE ID = %1").arg(group.m_ID);
  EXPECT_EQ(sqlite3Value(db.path(), QStringLiteral("SELECT Name") + where), name);
  // The path is the parent's path followed by the new row's own ID, so it depends on the ID given
  // by the insert. A group with ID 2 below group 1 gets /1/2/.
  EXPECT_EQ(sqlite3Value(db.path(), QStringLiteral("SELECT Path") + where), QStringLiteral("/1/%1/").arg(group.m_ID));
  // A default QString is null and not merely empty. quote() tells the two apart in the column: it
  // gives '' for an empty text and NULL for a missing value.
  group.setTreeItemName(QString());
  EXPECT_TRUE(table.modGroup(group));
  EXPECT_EQ(sqlite3Value(db.path(), QStringLiteral("SELECT quote(Name)") + where), QStringLiteral("''"));
  EXPECT_TRUE(table.delGroup(group.m_ID));
  EXPECT_TRUE(table.delGroup(987)) << "an ID without a row deletes nothing and succeeds";
  // Only the top group remains, which the database holds without any seeding.
  EXPECT_EQ(sqlite3Value(db.path(), QStringLiteral("SELECT count(*) FROM TGroup")), QStringLiteral("1"));
}

// A list insert whose second row fails leaves no row and no ID; the event
// comes after the end of the transaction.
TEST(GroupChannelTable, ListInsertIsAllOrNothingAndReportsAfterTheCommit) {
  qvtest::TestDatabase db;
  ASSERT_TRUE(qvtest::seedDeviceRows(db.path()));
  // The trigger refuses only a row named bad, so the row before it is inserted first and has to be
  // rolled back.
  ASSERT_EQ(qvtest::sqlite3(db.path(), QStringLiteral("CREATE TRIGGER refuse_bad BEFORE INSERT ON TGroupChannel "
                                                      "WHEN NEW.Name = 'bad' BEGIN SELECT RAISE(ABORT, 'no'); END;"))
                .exitCode,
            0);
  // The failing round comes first: the second one can only end at 7 rows if the first left the 4
  // seeded rows as they were.
  for (bool failing : {true, false}) {
    // The smart pointers own the channels, and the list passed to the table only borrows them.
    // They must outlive the job, which the wait inside the same round ensures.
    std::vector<std::unique_ptr<qvChannelData>> owned;
    QList<qvChannelData*> channels;
    for (const char* name : {"one", failing ? "bad" : "two", "three"}) {
      owned.push_back(std::make_unique<qvChannelData>());
      owned.back()->setTreeItemName(QString::fromLatin1(name));
      // Only the first channel goes to group 4, so the event's text shows whose group it reports.
      owned.back()->m_groupID = channels.isEmpty() ? 4 : 2;
      owned.back()->m_deviceID = 3;
      channels << owned.back().get();
    }
    qvtest::DbTextRecorder receiver;
    QString rowsAtEvent;
    // The count is taken at the moment of the event through a separate connection, which cannot
    // see uncommitted rows. Reading 7, the 4 seeded rows plus 3, thus proves that the commit came
    // first.
    receiver.onEvent = [&](const qvtest::DbText&) {
      rowsAtEvent = sqlite3Value(db.path(), QStringLiteral("SELECT count(*) FROM TGroupChannel"));
    };
    qvgroupChTable(nullptr, db.wrap()).addChannels(channels, &receiver);
    ASSERT_TRUE(receiver.waitFor(1));
    const qvtest::DbText& e = receiver.events[0];
    EXPECT_EQ(e.type, EVT_GROUP_CHANNELS_RESULT);
    EXPECT_EQ(e.op, 4);
    EXPECT_EQ(e.text, QStringLiteral("4")) << "the first channel's group";
    EXPECT_EQ(e.ok, !failing);
    EXPECT_EQ(rowsAtEvent, failing ? QStringLiteral("4") : QStringLiteral("7")) << "committed before the event";
    // In the failing round this covers the first channel too: its insert had worked, but its ID
    // must be 0 again after the rollback.
    for (qvChannelData* c : channels) EXPECT_EQ(c->m_ID != 0, !failing) << c->itemName().toStdString();
  }
  // The blocking list insert behaves the same.
  qvChannelData bad;
  bad.setTreeItemName(QStringLiteral("bad"));
  qvChannelData good;
  good.setTreeItemName(QStringLiteral("good"));
  // The good channel stands first so that its insert succeeds before the bad one fails.
  EXPECT_FALSE(qvgroupChTable(nullptr, db.wrap()).addChannel(QList<qvChannelData*>{&good, &bad}));
  EXPECT_EQ(good.m_ID, 0u);
  EXPECT_EQ(sqlite3Value(db.path(), QStringLiteral("SELECT count(*) FROM TGroupChannel")), QStringLiteral("7"));
}

TEST(GroupChannelTable, DeleteTakesTheChannelsRowsOrNothing) {
  qvtest::TestDatabase db;
  ASSERT_TRUE(qvtest::seedDeviceRows(db.path()));
  const QStringList before = qvtest::deviceRowCounts(db.path());
  // SQLite triggers fire once per affected row, so this refusal needs a schedule row that belongs
  // to channel 10 or 11.
  ASSERT_TRUE(qvtest::failDeletesOf(db.path(), QStringLiteral("TLocalRecordSchedule")));
  qvtest::DbTextRecorder receiver;
  qvgroupChTable(nullptr, db.wrap()).delChannels({10, 11}, &receiver);
  ASSERT_TRUE(receiver.waitFor(1));
  EXPECT_EQ(receiver.events[0].op, 2);
  EXPECT_FALSE(receiver.events[0].ok);
  EXPECT_EQ(qvtest::deviceRowCounts(db.path()), before) << "a failed delete changes nothing";

  ASSERT_EQ(qvtest::sqlite3(db.path(), QStringLiteral("DROP TRIGGER fail_TLocalRecordSchedule;")).exitCode, 0);
  // The receiver is used again and keeps its first event, so the test waits for two and looks at
  // the second.
  qvgroupChTable(nullptr, db.wrap()).delChannels({10, 11}, &receiver);
  ASSERT_TRUE(receiver.waitFor(2));
  EXPECT_TRUE(receiver.events[1].ok);
  for (const char* sql :
       {"SELECT count(*) FROM TGroupChannel WHERE ID IN (10, 11)",
        "SELECT count(*) FROM TChannelRight WHERE GroupChannelID IN (10, 11)",
        "SELECT count(*) FROM TChannelAlarmConfig WHERE ChannelID IN (10, 11)",
        "SELECT count(*) FROM TChannelAlarmStrategy WHERE ChannelID IN (10, 11)",
        "SELECT count(*) FROM TLocalRecordSchedule WHERE ChannelID IN (10, 11)",
        "SELECT count(*) FROM TEmapObject WHERE ChannelID IN (10, 11)"})
    EXPECT_EQ(sqlite3Value(db.path(), QString::fromLatin1(sql)), QStringLiteral("0")) << sql;
  EXPECT_EQ(sqlite3Value(db.path(), QStringLiteral("SELECT count(*) FROM TEmapObject")), QStringLiteral("3"))
      << "the other channels' hot spots and the map link stay";
  EXPECT_EQ(qvtest::sqlite3(db.path(), QStringLiteral("PRAGMA foreign_key_check;")).out.trimmed(), QString());
}

TEST(GroupChannelTable, LoadsAllOrOneRowAndWritesEveryColumn) {
  qvtest::TestDatabase db;
  ASSERT_TRUE(qvtest::seedDeviceRows(db.path()));
  qvgroupChTable table(nullptr, db.wrap());
  // 0 loads all four seeded channels, 12 just its own row. The unknown 99 gives no rows, which
  // still counts as success.
  for (quint64 id : {quint64(0), quint64(12), quint64(99)}) {
    auto rows = std::make_shared<QList<QVChannelRow>>();
    qvtest::DbTextRecorder receiver;
    table.getChannel(rows, &receiver, id);
    ASSERT_TRUE(receiver.waitFor(1));
    EXPECT_EQ(receiver.events[0].op, 3);
    EXPECT_TRUE(receiver.events[0].ok);
    EXPECT_EQ(rows->size(), id == 0 ? 4 : (id == 12 ? 1 : 0)) << id;
  }
  // The object is filled by hand and not loaded first, so the update has to take its values from
  // these members. The apostrophe and the negative number check that both are stored unchanged.
  qvChannelData channel;
  channel.m_ID = 12;
  channel.setTreeItemName(QStringLiteral("It's the yard"));
  channel.m_groupID = 2;
  channel.m_deviceID = 3;
  channel.m_no = 5;
  channel.m_streamType = 2;
  channel.m_reserve2 = -7;
  ASSERT_TRUE(table.modChannel(channel));
  // sqlite3 prints the columns of a row separated by a vertical bar, in the order of the SELECT.
  EXPECT_EQ(qvtest::sqlite3(db.path(), QStringLiteral("SELECT Name, GroupID, DeviceID, NO, StreamType, Reserve2 FROM "
                                                      "TGroupChannel WHERE ID = 12"))
                .out.trimmed(),
            QStringLiteral("It's the yard|2|3|5|2|-7"));
  qvChannelData added;
  added.setTreeItemName(QStringLiteral("new"));
  added.m_groupID = 5;
  ASSERT_TRUE(table.addChannel(added));
  // The highest seeded ID is 13, so a larger one shows that the insert wrote the new row's ID back
  // into the object.
  EXPECT_GT(added.m_ID, 13u);
}

}  // namespace
