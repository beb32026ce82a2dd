// Operator accounts in TUser: hashed passwords, login bookkeeping, the
// automatic-login check, list queries, and names that try to change what a
// statement does. The file is checked with the sqlite3 command line.
#include <gtest/gtest.h>

#include <QDateTime>
#include <QStringList>
#include <memory>

#include "core/CoreTestSupport.h"
#include "core/accounts/QVUser.h"
#include "core/accounts/QVUserTable.h"
#include "core/crypto/PasswordCipher.h"
#include "core/crypto/PasswordHash.h"
#include "core/db/DataBaseWrap.h"
#include "core/services/QVTextSource.h"
#include "support/qt/SqliteShell.h"

namespace qvtest {
namespace {

// The tests below need at least one name here, and names that differ from each other and from
// "admin", since accounts are looked up and deleted by name.
const QStringList kHostileNames = hostileNames();

// Builds the record in memory only; addUser stores it. The password goes in as a hash because
// addUser refuses anything else.
std::unique_ptr<QVUser> account(const QString& name, const QString& password, int type = 1) {
  auto user = std::make_unique<QVUser>();
  user->Name = name;
  user->Type = static_cast<qint8>(type);
  user->Password = qvPasswordHash::make(password, kTestHashIterations);
  user->PwdLength = password.size();
  return user;
}

class UserTableTest : public ::testing::Test {
 protected:
  // Must stay above table, which takes its connection from it: members are built from the top down
  // and destroyed in reverse.
  TestDatabase db;
  QVUserTable table{nullptr, db.wrap()};

  qint64 add(const QString& name, const QString& password, int type = 1) {
    auto user = account(name, password, type);
    // addUser writes the new row's ID into the record. EXPECT is used because ASSERT cannot leave
    // a function that returns a value.
    EXPECT_TRUE(table.addUser(user.get())) << name.toStdString();
    return user->ID;
  }
  QString column(qint64 id, const char* column) {
    // Reads through the sqlite3 shell, so the check sees what reached the file and not what
    // QVUserTable remembers. The column name is pasted into the statement, so pass literals only.
    return sqlite3Value(db.path(), QStringLiteral("SELECT %1 FROM TUser WHERE ID = %2").arg(QLatin1String(column)).arg(id));
  }
};

TEST_F(UserTableTest, AddStoresAHashAndTheColumnDefaults) {
  auto admin = account(QStringLiteral("admin"), QStringLiteral("Adm1n!pass"), 0);
  admin->RememberPwd = true;  // not written by an insert
  ASSERT_TRUE(table.addUser(admin.get()));
  EXPECT_GT(admin->ID, 0);
  EXPECT_EQ(table.lastInsertId(), admin->ID);
  db.stop();
  EXPECT_EQ(column(admin->ID, "RememberPwd"), QStringLiteral("0"));
  EXPECT_EQ(column(admin->ID, "Type"), QStringLiteral("0"));
  EXPECT_EQ(column(admin->ID, "DeviceOP"), QStringLiteral("1"));
  const QString stored = column(admin->ID, "Password");
  EXPECT_TRUE(stored.startsWith(QLatin1String("$pbkdf2-sha256$")));
  // Neither the password nor its reversible form is anywhere in the file.
  const SqliteResult dump = sqlite3(db.path(), QStringLiteral(".dump TUser"));
  EXPECT_FALSE(dump.out.contains(QStringLiteral("Adm1n!pass")));
  EXPECT_FALSE(dump.out.contains(MEncrypt(QStringLiteral("Adm1n!pass"))));
}

TEST_F(UserTableTest, AccountsWithoutAHashAreRefused) {
  // Three forms that are not hashes: clear text, its reversible encryption, and a null string.
  for (const QString& form : {QStringLiteral("plain"), MEncrypt(QStringLiteral("plain")), QString()}) {
    SCOPED_TRACE(form.toStdString());
    auto user = account(QStringLiteral("sub"), QStringLiteral("pw"));
    user->Password = form;
    // Preset so that the refusal can be seen to set the ID back to 0.
    user->ID = 99;
    EXPECT_FALSE(table.addUser(user.get()));
    EXPECT_EQ(user->ID, 0);
  }
  auto user = account(QStringLiteral("sub"), QStringLiteral("pw"));
  // Password is a proper hash this time, so the refusal can come only from LastLoginPwd.
  user->LastLoginPwd = QStringLiteral("plain");
  EXPECT_FALSE(table.addUser(user.get()));
  db.stop();
  EXPECT_EQ(sqlite3Value(db.path(), QStringLiteral("SELECT count(*) FROM TUser")), QStringLiteral("0"));
}

TEST_F(UserTableTest, LoginKeepsTheBookkeepingAndEndsAutoLoginAfterAPasswordChange) {
  const qint64 id = add(QStringLiteral("op"), QStringLiteral("right"));
  {
    auto before = std::unique_ptr<QVUser>(table.getUser(QStringLiteral("op")));
    ASSERT_TRUE(before);
    // A start value other than 0 tells the cases apart: the failed login must leave 4, the good
    // one must make it 5.
    before->LoginTimes = 4;
    ASSERT_TRUE(table.modifyUser(*before));
  }
  // Both options are asked for, yet a wrong password must write nothing: the count stays and the
  // login time stays empty.
  EXPECT_EQ(QVUser::login(QStringLiteral("op"), QStringLiteral("wrong"), true, true, db.wrap()), nullptr);
  EXPECT_EQ(column(id, "LoginTimes"), QStringLiteral("4"));
  EXPECT_EQ(column(id, "LastLoginTime"), QString());

  // Taken before the login, and compared below by its first 13 characters, "yyyy-MM-dd hh", so
  // that a minute passing in between does not matter.
  const QString now = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm"));
  // The third argument ends up in AutoLogin and the fourth in RememberPwd; they differ here so
  // that a swap would show.
  std::unique_ptr<QVUser> user(QVUser::login(QStringLiteral("op"), QStringLiteral("right"), true, false, db.wrap()));
  ASSERT_TRUE(user);
  EXPECT_EQ(user->ID, id);
  EXPECT_EQ(user->LoginTimes, 5);
  EXPECT_TRUE(user->LastLoginTime.startsWith(now.left(13)));
  EXPECT_TRUE(user->AutoLogin);
  EXPECT_FALSE(user->RememberPwd);
  EXPECT_TRUE(QVUserTable::checkPwd(user.get()));
  EXPECT_EQ(column(id, "LoginTimes"), QStringLiteral("5"));
  // A login leaves the stored hash in LastLoginPwd as well. After a password change the two
  // differ, which is how checkPwd can tell that the last login used the old password.
  EXPECT_EQ(column(id, "LastLoginPwd"), column(id, "Password"));
  EXPECT_EQ(column(id, "AutoLogin"), QStringLiteral("1"));

  // A new password ends automatic login until the next login.
  user->Password = qvPasswordHash::make(QStringLiteral("changed"), kTestHashIterations);
  ASSERT_TRUE(table.modifyUser(*user));
  // Read back from the table, so that the check rests on the stored row and not on the record just
  // changed.
  std::unique_ptr<QVUser> reread(table.getUser(QStringLiteral("op")));
  ASSERT_TRUE(reread);
  EXPECT_FALSE(QVUserTable::checkPwd(reread.get()));
  EXPECT_FALSE(QVUserTable::checkPwd(nullptr));
  // Automatic login is declined here and checkPwd still holds: it does not depend on the AutoLogin
  // flag.
  std::unique_ptr<QVUser> again(QVUser::login(QStringLiteral("op"), QStringLiteral("changed"), false, false, db.wrap()));
  ASSERT_TRUE(again);
  EXPECT_TRUE(QVUserTable::checkPwd(again.get()));
}

TEST_F(UserTableTest, HostileNamesAreStoredAndFoundUnchangedWithoutBypass) {
  // Stored first, so it has the lowest ID and is there to be reached if a hostile name should
  // break out of its statement.
  add(QStringLiteral("admin"), QStringLiteral("adminpw"), 0);
  for (const QString& name : kHostileNames) add(name, QStringLiteral("pw-") + name);
  for (const QString& name : kHostileNames) {
    SCOPED_TRACE(name.toStdString());
    std::unique_ptr<QVUser> found(table.getUser(name));
    ASSERT_TRUE(found);
    EXPECT_EQ(found->Name, name);
    std::unique_ptr<QVUser> loggedIn(QVUser::login(name, QStringLiteral("pw-") + name, false, false, db.wrap()));
    ASSERT_TRUE(loggedIn);
    EXPECT_EQ(loggedIn->Name, name);
    // The name exists, so the null comes from the password.
    EXPECT_EQ(table.getUser(name, QStringLiteral("wrong")), nullptr);
  }
  // A name made to match every row logs nobody in, with any password.
  for (const QString& password : {QStringLiteral("x"), QStringLiteral("' OR '1'='1"), QString()}) {
    // Pasted between quotes in a WHERE clause, the first name would make the condition true for
    // every row, and the second would turn the rest of the statement after admin into a comment.
    EXPECT_EQ(QVUser::login(QStringLiteral("' OR '1'='1"), password, false, false, db.wrap()), nullptr);
    EXPECT_EQ(QVUser::login(QStringLiteral("admin' --"), password, false, false, db.wrap()), nullptr);
  }
  // Deleting by a hostile name removes that account only.
  table.deleteUser(kHostileNames[0]);
  db.stop();
  const QStringList names =
      sqlite3(db.path(), QStringLiteral("SELECT Name FROM TUser ORDER BY ID")).rows();
  // Rows come back in the order they were added: admin at 0, then the hostile names. The deleted
  // kHostileNames[0] is therefore at index 1.
  QStringList expected = QStringList{QStringLiteral("admin")} + kHostileNames;
  expected.removeAt(1);
  EXPECT_EQ(names, expected);
}

TEST_F(UserTableTest, ListQueriesAndSingleQueries) {
  const qint64 admin = add(QStringLiteral("admin"), QStringLiteral("a"), 0);
  add(QStringLiteral("never"), QStringLiteral("n"));
  add(QStringLiteral("old"), QStringLiteral("o"));
  add(QStringLiteral("recent"), QStringLiteral("r"));
  // The times make an order that is neither that of insertion nor that of the alphabet, so the
  // expected list needs a real sort by LastLoginTime. The account "never" has no time and comes
  // last.
  for (const auto& [name, time] : {std::pair<const char*, const char*>{"old", "2023-05-01 08:00:00"},
                                   {"recent", "2024-02-03 09:10:11"}, {"admin", "2023-12-31 23:59:59"}}) {
    std::unique_ptr<QVUser> user(table.getUser(QLatin1String(name)));
    ASSERT_TRUE(user);
    user->LastLoginTime = QLatin1String(time);
    ASSERT_TRUE(table.modifyUser(*user));
  }
  EXPECT_EQ(table.getRecentUserNames(),
            (QStringList{QStringLiteral("recent"), QStringLiteral("admin"), QStringLiteral("old"), QStringLiteral("never")}));
  EXPECT_EQ(table.allUserCount(), 4);
  EXPECT_EQ(table.allUserCount(), 4);  // a second call counts the rows once

  // Asked twice to show that the second answer is not added to the first, which would give 6. The
  // type 0 account is left out. The caller owns the records and deletes them.
  for (int round = 0; round < 2; ++round) {
    QList<QVUser*> subs = table.getSubUsers();
    EXPECT_EQ(subs.size(), 3);
    qDeleteAll(subs);
  }
  QList<QVUser*> all = table.getAllUsers();
  EXPECT_EQ(all.size(), 4);
  qDeleteAll(all);

  std::unique_ptr<QVUser> super(table.getSuperUser());
  ASSERT_TRUE(super);
  EXPECT_EQ(super->ID, admin);
  EXPECT_EQ(super->Type, 0);
  // The number overload gives back the very object of the last query, not a copy. It belongs to
  // super here, so it must not be deleted through this pointer.
  EXPECT_EQ(table.getUser(0), super.get());
  // No row: null, also right after a query that found one.
  EXPECT_EQ(table.getUser(QStringLiteral("nobody")), nullptr);
  EXPECT_EQ(table.getUser(0), nullptr);
}

TEST_F(UserTableTest, AutoLoginUpdateChangesOnlyThatColumn) {
  const qint64 id = add(QStringLiteral("op"), QStringLiteral("pw"));
  const QString before = sqlite3(db.path(), QStringLiteral("SELECT * FROM TUser")).out;
  QVUser user;
  user.ID = id;
  user.AutoLogin = true;
  // A name that must not reach the row; the other fields of this record hold defaults that must
  // not reach it either.
  user.Name = QStringLiteral("ignored");
  ASSERT_TRUE(table.modifyUserAutoLogin(user));
  const QString after = sqlite3(db.path(), QStringLiteral("SELECT * FROM TUser")).out;
  EXPECT_EQ(column(id, "AutoLogin"), QStringLiteral("1"));
  QString expected = before;
  // AutoLogin (the 14th column) is the only difference.
  QStringList fields = expected.trimmed().split('|');
  fields[13] = QStringLiteral("1");
  EXPECT_EQ(after.trimmed(), fields.join('|'));
}

TEST_F(UserTableTest, TypeTextsAndTheDefaultsOfANewRecord) {
  QVUser user;
  EXPECT_EQ(user.ID, 0);
  EXPECT_EQ(user.Type, 1);
  EXPECT_TRUE(user.DeviceOP && user.GroupOP && user.LogOP && user.EmapOP && user.LocalRecScheOP &&
              user.AlarmConfig && user.GetReportOP);
  setTextLookup([](int id) { return QStringLiteral("text %1").arg(id); });
  // The text number is 717 plus the type: type 2 asks for 719.
  for (const auto& [type, text] : {std::pair<int, const char*>{0, "text 717"}, {1, "text 718"}, {2, "text 719"}}) {
    user.Type = static_cast<qint8>(type);
    EXPECT_EQ(user.changeTypeToString(), QLatin1String(text));
  }
  // The lookup is shared by the whole process, so it is taken out again for later tests. Type is
  // still 2 from the loop, so the fallback shows the bare number as "#719".
  setTextLookup(nullptr);
  EXPECT_EQ(user.changeTypeToString(), QStringLiteral("#719"));

  // setPlainPassword keeps a default-strength hash and the length only.
  user.setPlainPassword(QStringLiteral("seven77"));
  EXPECT_EQ(user.PwdLength, 7);
  EXPECT_TRUE(user.checkPassword(QStringLiteral("seven77")));
  EXPECT_FALSE(user.checkPassword(QStringLiteral("seven7")));
  // A QObject cannot be copied by itself, so QVUser has its own copy constructor; the copy carries
  // the hash and has no parent.
  QVUser copy(user);
  EXPECT_EQ(copy.Password, user.Password);
  EXPECT_EQ(copy.parent(), nullptr);
}

}  // namespace
}  // namespace qvtest
