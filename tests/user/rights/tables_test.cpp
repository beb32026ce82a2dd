// The small tables of the users subsystem on a test database, checked with
// the sqlite3 command line: the channel rights (read by account, rewritten,
// inserted for new channels, deleted with the account) and the device-login
// history, whose passwords are kept only when remembered and never in clear.
#include <gtest/gtest.h>

#include <memory>

#include "core/CoreTestSupport.h"
#include "core/accounts/QVUser.h"
#include "core/crypto/PasswordCipher.h"
#include "core/tree/qvTreeNodes.h"
#include "support/qt/SqliteShell.h"
#include "user/rights/QVChannelRight.h"
#include "user/rights/QVChannelRightTable.h"
#include "user/UserTestSupport.h"
#include "user/history/QVDevForCMSLogin.h"
#include "user/history/QVDevForCMSLoginTable.h"
#include "user/history/QVDevForCMSLogins.h"

namespace qvtest {
namespace {

// Writes go through db.wrap(), while value() and rows() open the database file by its path with
// the command line tool. They therefore see what has reached the file, not what the table classes
// hold in memory.
class UserTablesTest : public ::testing::Test {
 protected:
  QString value(const QString& sql) { return sqlite3Value(db.path(), sql); }
  QStringList rows(const QString& sql) { return sqlite3(db.path(), sql).rows(); }
  TestDatabase db;
};

// Follows two accounts' rights through insert, read, save and delete. The second account has a row
// for the same channel, to show that each step is limited to one account.
TEST_F(UserTablesTest, ChannelRightsReadWriteAndDelete) {
  const qint64 op = addAccount(db.wrap(), QStringLiteral("op"), QStringLiteral("pw"));
  const qint64 other = addAccount(db.wrap(), QStringLiteral("other"), QStringLiteral("pw"));
  // Channel 99 exists but gets no rights row; it serves the save of a missing row further down.
  for (quint64 id : {3, 7, 99}) ASSERT_TRUE(addGroupChannel(db.wrap(), id));
  QVChannelRight seven, three, foreign;
  seven.initDefaultRight(op, 7);
  three.initDefaultRight(op, 3);
  // One right switched off shows that the columns are read individually and not just as a row of
  // ones.
  three.Capture = false;
  foreign.initSuperRight(other, 7);
  QVChannelRightTable table(nullptr, db.wrap());
  table.InsertChannelRights({{7, &seven}, {3, &three}});
  // A call of its own, since a map can hold channel 7 only once.
  table.InsertChannelRights({{7, &foreign}});

  QVUser user;
  user.ID = op;
  QVChannelRights read = table.getChannelRights(&user);
  // The keys come back in ascending order although 7 was listed first, and the other account's row
  // for channel 7 is not among them.
  ASSERT_EQ(read.keys(), (QList<quint64>{3, 7}));
  EXPECT_FALSE(read.value(3)->Capture);
  EXPECT_TRUE(read.value(3)->LocalPlayBack);
  EXPECT_EQ(read.value(7)->UserID, op);

  // A save rewrites all eight columns of existing rows only.
  read.value(7)->LiveView = false;
  read.value(7)->LocalPlayBack = false;
  // Lives on the stack, unlike the objects getChannelRights returned, and so has to leave the map
  // again before qDeleteAll.
  QVChannelRight missing;
  missing.initDefaultRight(op, 99);
  read.insert(99, &missing);
  table.setChannelRights(read);
  // An empty map is accepted and leaves the rows as they were.
  table.setChannelRights({});
  ASSERT_TRUE(drain(db.wrap()));
  // In the result, channel 3 keeps its Capture of 0 in the third right, channel 7 shows the two
  // changes at either end, and channel 99 has no row because the save did not insert one.
  EXPECT_EQ(rows(QStringLiteral("SELECT GroupChannelID, LiveView, PTZControl, Capture, Record, Playback, DownloadRecord, "
                                "RemoteRecord, LocalPlayBack FROM TChannelRight WHERE UserID = %1 ORDER BY GroupChannelID")
                     .arg(op)),
            (QStringList{QStringLiteral("3|1|1|0|1|1|1|1|1"), QStringLiteral("7|0|1|1|1|1|1|1|0")}));
  read.remove(99);
  // The caller owns the rights that getChannelRights returned.
  qDeleteAll(read);

  table.deleteUserRights(op);
  EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM TChannelRight WHERE UserID = %1").arg(op)), QStringLiteral("0"));
  EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM TChannelRight WHERE UserID = %1").arg(other)), QStringLiteral("1"));
  table.deleteUserRights(op);  // no rows: nothing happens
  EXPECT_TRUE(table.getChannelRights(&user).isEmpty());
}

// Two channels and three accounts make six rows, the super user's included. The eight columns hold
// 0 or 1, so a sum of 8 means that every right is granted.
TEST_F(UserTablesTest, NewChannelsGiveEveryAccountEveryRight) {
  const qint64 a = addAccount(db.wrap(), QStringLiteral("a"), QStringLiteral("pw"), 0);
  const qint64 b = addAccount(db.wrap(), QStringLiteral("b"), QStringLiteral("pw"));
  const qint64 c = addAccount(db.wrap(), QStringLiteral("c"), QStringLiteral("pw"));
  ASSERT_TRUE(addGroupChannel(db.wrap(), 41));
  ASSERT_TRUE(addGroupChannel(db.wrap(), 42));
  qvChannelData first, second;
  first.m_ID = 41;
  second.m_ID = 42;
  ASSERT_TRUE(QVChannelRightTable::InsertForAddChannels({&first, &second}, nullptr, db.wrap()));
  ASSERT_TRUE(drain(db.wrap()));
  // Sorting by ID shows the insertion order: both channels for one account, then both for the
  // next.
  EXPECT_EQ(rows(QStringLiteral("SELECT UserID, GroupChannelID, LiveView + PTZControl + Capture + Record + Playback + "
                                "DownloadRecord + RemoteRecord + LocalPlayBack FROM TChannelRight ORDER BY ID")),
            (QStringList{QStringLiteral("%1|41|8").arg(a), QStringLiteral("%1|42|8").arg(a),
                         QStringLiteral("%1|41|8").arg(b), QStringLiteral("%1|42|8").arg(b),
                         QStringLiteral("%1|41|8").arg(c), QStringLiteral("%1|42|8").arg(c)}));
}

// Two entries that share address, user and password differ in whether the password is remembered;
// the stored rows are then compared with that choice.
TEST_F(UserTablesTest, HistoryKeepsAPasswordOnlyWhenRememberedAndEnciphered) {
  QVDevForCMSLogins history(nullptr, db.wrap());
  EXPECT_TRUE(history.devices().isEmpty());
  auto* kept = new QVDevForCMSLogin();
  kept->IP = QStringLiteral("127.0.0.9");
  kept->Port = 6000;
  kept->User = QStringLiteral("admin");
  // The quote would end an SQL string literal and %1 would be taken as a placeholder by
  // QString::arg(), so a password pasted into the statement text would come out damaged.
  kept->Password = QStringLiteral("s3cret'%1");
  kept->RemeberPwd = true;
  ASSERT_TRUE(history.addDev(kept));
  auto* notKept = new QVDevForCMSLogin(*kept);
  notKept->Port = 6001;  // same address, another port: another device
  notKept->RemeberPwd = false;
  ASSERT_TRUE(history.addDev(notKept));
  // The mark is cleared for all entries before one is set, so that a single row ends with
  // LastLogin 1.
  ASSERT_TRUE(history.clearLastLogin());
  notKept->LastLogin = true;
  ASSERT_TRUE(history.modDev(notKept));

  db.stop();
  const QStringList stored = rows(QStringLiteral("SELECT IP, Port, User, Password, RemeberPwd, LastLogin FROM TDevForCMSLogin ORDER BY ID"));
  ASSERT_EQ(stored.size(), 2);
  // The expected text is enciphered anew here, so the comparison relies on MEncrypt giving the
  // same result for the same input.
  EXPECT_EQ(stored.at(0), QStringLiteral("127.0.0.9|6000|admin|%1|1|0").arg(MEncrypt(QStringLiteral("s3cret'%1"))));
  EXPECT_EQ(stored.at(1), QStringLiteral("127.0.0.9|6001|admin||0|1"));
  // Only the part before the quote is searched for: a dump doubles quotes, so the full password
  // would not match even if it were there.
  EXPECT_FALSE(sqlite3(db.path(), QStringLiteral(".dump TDevForCMSLogin")).out.contains(QStringLiteral("s3cret")));
}

// Four rows are written before the history is opened, two through the table class and two with the
// command line tool, so the list positions 0 to 3 follow the insertion order.
TEST_F(UserTablesTest, HistoryReadsBackFindsAndDeletes) {
  {
    QVDevForCMSLoginTable table(nullptr, db.wrap());
    QVDevForCMSLogin a;
    a.IP = QStringLiteral("cam.example");
    a.Port = 80;
    a.User = QStringLiteral("u");
    a.Password = QStringLiteral("p");
    a.RemeberPwd = true;
    ASSERT_TRUE(table.addDev(a));
    QVDevForCMSLogin b(a);
    // Differs from the first address in case only and still counts as a separate device.
    b.IP = QStringLiteral("CAM.example");
    ASSERT_TRUE(table.addDev(b));
  }
  // A row an older version wrote with the password in clear.
  ASSERT_EQ(sqlite3(db.path(), QStringLiteral("INSERT INTO TDevForCMSLogin(IP, Port, User, Password, RemeberPwd, LastLogin) "
                                              "VALUES('old', 1, 'u', 'plain', 1, 0), ('old2', 1, 'u', 'plain2', 0, 0);"))
                .exitCode,
            0);
  QVDevForCMSLogins history(nullptr, db.wrap());
  ASSERT_EQ(history.devices().size(), 4);
  EXPECT_EQ(history.devices().at(0)->Password, QStringLiteral("p"));
  EXPECT_EQ(history.devices().at(2)->Password, QStringLiteral("plain"));
  EXPECT_EQ(history.devices().at(3)->Password, QString()) << "not remembered: not handed out";
  // True here means that the pair is already in the history, and the matching entry becomes
  // currentDev(). An unknown pair, such as port 81 below, gives false and leaves currentDev()
  // alone.
  EXPECT_TRUE(history.isNewDev(QStringLiteral("CAM.example"), 80));
  EXPECT_EQ(history.currentDev(), history.devices().at(1));
  EXPECT_FALSE(history.isNewDev(QStringLiteral("cam.example"), 81));
  EXPECT_EQ(history.currentDev(), history.devices().at(1)) << "left as it was";
  // The id is copied first, because the entry it belongs to must not be used after delDev().
  const qint64 id = history.devices().at(0)->ID;
  EXPECT_EQ(history.getCurDev(id), history.devices().at(0));
  history.delDev(id);
  EXPECT_EQ(history.getCurDev(id), nullptr);
  ASSERT_TRUE(drain(db.wrap()));
  EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM TDevForCMSLogin")), QStringLiteral("3"));
  // The older rows no longer hold a password in clear: the remembered one
  // enciphered, the other emptied.
  EXPECT_EQ(rows(QStringLiteral("SELECT IP, Password FROM TDevForCMSLogin WHERE IP LIKE 'old%' ORDER BY ID")),
            (QStringList{QStringLiteral("old|") + MEncrypt(QStringLiteral("plain")), QStringLiteral("old2|")}));
}

}  // namespace
}  // namespace qvtest
