// The account model over a test database: start-up load and the current
// user, login by password (hash only) and by the stored check, the user
// switch that asks before stopping playing channels, the check column, the
// deletes, unique names, and names that would change an unbound statement,
// all checked with the sqlite3 command line.
#include <gtest/gtest.h>

#include <QSignalSpy>
#include <memory>

#include "core/CoreTestSupport.h"
#include "core/accounts/QVUser.h"
#include "core/accounts/QVUserTable.h"
#include "core/crypto/PasswordHash.h"
#include "core/services/Model_ServiceLocator.h"
#include "core/services/QVTextSource.h"
#include "core/tree/qvTreeNodes.h"
#include "support/qt/SqliteShell.h"
#include "user/rights/QVChannelRight.h"
#include "user/rights/QVChannelRightTable.h"
#include "user/rights/QVCurUserRight.h"
#include "user/login/QVUserForCMSLoginTable.h"
#include "user/UserTestSupport.h"
#include "user/accounts/qvAccountTableModel.h"

namespace qvtest {
namespace {

// Serves both as input and as the expected rows, so the tests below depend on its order too.
const QStringList kHostileNames = hostileNames();

// Holds a fresh database for each test, with the user services installed over it. The members are
// built in the order they are declared and destroyed in reverse: the services need the open
// database, and model is only a reference into the services. A new member that uses the model
// therefore has to come after it.
class AccountsModelTest : public ::testing::Test {
 protected:
  QString value(const QString& sql) { return sqlite3Value(db.path(), sql); }
  // Reads one TUser field from the database file through sqlite3, past the model. Quotes in the
  // name are doubled because the name is pasted into the SQL text; the column name is pasted as it
  // is and must be a plain identifier.
  QString column(const QString& name, const char* column) {
    return value(QStringLiteral("SELECT %1 FROM TUser WHERE Name = '%2'")
                     .arg(QLatin1String(column), QString(name).replace(QLatin1Char('\''), QStringLiteral("''"))));
  }

  TestDatabase db;
  UserServicesScope services{db.wrap()};
  qvAccountTableModel& model = *services.accounts();
};

TEST_F(AccountsModelTest, EmptyTableHasNoRowsAndNoCurrentUser) {
  model.InitData();
  EXPECT_EQ(model.rowCount(), 0);
  EXPECT_EQ(Model_ServiceLocator::getCurUser(), nullptr);
  model.Init();
  EXPECT_EQ(model.rowCount(), 0);
}

TEST_F(AccountsModelTest, StartupListsTheSuperUserFirstAndTheLastLoginIsCurrent) {
  addAccount(db.wrap(), QStringLiteral("sub1"), QStringLiteral("pw1"));
  addAccount(db.wrap(), QStringLiteral("admin"), QStringLiteral("adminpw"), 0);
  addAccount(db.wrap(), QStringLiteral("sub2"), QStringLiteral("pw2"));
  // This login is what makes sub2 the last one. The current user is cleared right after it, so
  // InitData has to find sub2 from the stored data and cannot just keep what was set.
  ASSERT_TRUE(model.userlogin(QStringLiteral("sub2"), QStringLiteral("pw2"), false, false, false));
  Model_ServiceLocator::setCurUser(nullptr);

  model.InitData();
  ASSERT_EQ(model.rowCount(), 3);
  // The admin was inserted second but comes first; the two sub-users keep the order in which they
  // were added.
  EXPECT_EQ(model.data(model.index(0, 1)).toString(), QStringLiteral("admin"));
  EXPECT_EQ(model.data(model.index(1, 1)).toString(), QStringLiteral("sub1"));
  EXPECT_EQ(model.data(model.index(2, 1)).toString(), QStringLiteral("sub2"));
  // Column 0 gives 1 for the first row although the admin was the second account inserted, so it
  // counts rows.
  EXPECT_EQ(model.data(model.index(0, 0)).toInt(), 1);
  EXPECT_EQ(model.data(model.index(0, 1), Qt::TextAlignmentRole).toInt(), int(Qt::AlignCenter));
  ASSERT_NE(Model_ServiceLocator::getCurUser(), nullptr);
  EXPECT_EQ(Model_ServiceLocator::getCurUser()->Name, QStringLiteral("sub2"));
  // Only sub-users other than the current one may be edited by the row buttons.
  EXPECT_FALSE(model.data(model.index(0, 3), Qt::UserRole + 1).toBool());
  EXPECT_TRUE(model.data(model.index(1, 3), Qt::UserRole + 1).toBool());
  EXPECT_FALSE(model.data(model.index(2, 3), Qt::UserRole + 1).toBool());
  // Column 4 is the check column; the name column must not offer a check box.
  EXPECT_EQ(model.flags(model.index(0, 4)) & Qt::ItemIsUserCheckable, Qt::ItemIsUserCheckable);
  EXPECT_EQ(model.flags(model.index(0, 1)) & Qt::ItemIsUserCheckable, 0);
  EXPECT_FALSE(model.data(QModelIndex()).isValid());
}

TEST_F(AccountsModelTest, PasswordsAreCheckedAgainstTheHashOnly) {
  addAccount(db.wrap(), QStringLiteral("admin"), QStringLiteral("Adm1n!pass"), 0);
  // Accounts whose hash was made of an empty or over-long password exist
  // only through other paths; they never log in with those.
  addAccount(db.wrap(), QStringLiteral("empty"), QString());
  // The account's hash is made from these same 33 characters, so comparing hashes alone would let
  // the login through; the refusal has to come from a rule about the password itself.
  const QString longPassword(33, QLatin1Char('a'));
  addAccount(db.wrap(), QStringLiteral("long"), longPassword);
  model.InitData();

  struct Attempt {
    const char* name;
    QString password;
  };
  // In order: a wrong password, one that differs only in letter case, an empty one, an unknown
  // name with a password valid for another account, the two accounts whose stored hash does match,
  // and SQL text that would make an unbound condition true.
  const Attempt refused[] = {
      {"admin", QStringLiteral("wrong")},
      {"admin", QStringLiteral("adm1n!pass")},
      {"admin", QString()},
      {"nobody", QStringLiteral("Adm1n!pass")},
      {"empty", QString()},
      {"long", longPassword},
      {"admin", QStringLiteral("x' OR '1'='1")},
  };
  for (const Attempt& a : refused) {
    SCOPED_TRACE(a.name);
    EXPECT_FALSE(model.userlogin(QLatin1String(a.name), a.password, false, false, false));
  }
  EXPECT_EQ(column(QStringLiteral("admin"), "LoginTimes"), QStringLiteral("0"));
  // A refused login must leave no entry with the session; the list stays empty until the first
  // success.
  EXPECT_EQ(services.session().events, QStringList());

  // Both true flags have to reach the row: AutoLogin and RememberPwd are read back as 1 below.
  ASSERT_TRUE(model.userlogin(QStringLiteral("admin"), QStringLiteral("Adm1n!pass"), true, true, false));
  ASSERT_NE(Model_ServiceLocator::getCurUser(), nullptr);
  EXPECT_EQ(Model_ServiceLocator::getCurUser()->Name, QStringLiteral("admin"));
  ASSERT_NE(Model_ServiceLocator::service<QVCurUserRight>(), nullptr) << "the rights object follows the login";
  EXPECT_TRUE(Model_ServiceLocator::service<QVCurUserRight>()->isSuperUser());
  // Drained first because the columns below are read from the database file by sqlite3, not from
  // the model's memory.
  ASSERT_TRUE(drain(db.wrap()));
  EXPECT_EQ(column(QStringLiteral("admin"), "LoginTimes"), QStringLiteral("1"));
  EXPECT_EQ(column(QStringLiteral("admin"), "AutoLogin"), QStringLiteral("1"));
  EXPECT_EQ(column(QStringLiteral("admin"), "RememberPwd"), QStringLiteral("1"));
  EXPECT_EQ(column(QStringLiteral("admin"), "LastLoginPwd"), column(QStringLiteral("admin"), "Password"));
  // Checks the object in memory, which has to carry the remembered password just as the row does.
  EXPECT_TRUE(qvAccountTableModel::checkPwd(Model_ServiceLocator::getCurUser()));
  EXPECT_EQ(services.session().events, QStringList{QStringLiteral("login admin")});
}

TEST_F(AccountsModelTest, RememberedLoginNeedsTheFlagAndAnUnchangedPassword) {
  addAccount(db.wrap(), QStringLiteral("kept"), QStringLiteral("pw-kept"), 1, true);
  addAccount(db.wrap(), QStringLiteral("notkept"), QStringLiteral("pw-not"), 1, false);
  model.InitData();
  // The account exists and has a password, but was stored without the remember flag, so the login
  // has nothing to rely on.
  EXPECT_FALSE(model.userloginRemembered(QStringLiteral("notkept"), false, true, false));
  EXPECT_FALSE(model.userloginRemembered(QStringLiteral("nobody"), false, true, false));
  ASSERT_TRUE(model.userloginRemembered(QStringLiteral("kept"), false, true, false));
  EXPECT_EQ(Model_ServiceLocator::getCurUser()->Name, QStringLiteral("kept"));

  // A password changed by another path ends the stored check.
  QVUserTable table(nullptr, db.wrap());
  // The test owns the object that getUser returns, hence the unique_ptr. It is separate from the
  // model's own copy, which makes this a change the model does not see.
  std::unique_ptr<QVUser> kept(table.getUser(QStringLiteral("kept")));
  ASSERT_TRUE(kept);
  // From here the password no longer matches what was remembered. checkPwd has to notice that on
  // the object, and the login by name has to notice it from the saved row.
  kept->setPlainPassword(QStringLiteral("changed"));
  ASSERT_TRUE(table.modifyUser(*kept));
  EXPECT_FALSE(qvAccountTableModel::checkPwd(kept.get()));
  EXPECT_FALSE(model.userloginRemembered(QStringLiteral("kept"), false, true, false));
}

TEST_F(AccountsModelTest, SubUserLoginShowsOnlyItselfAndSameAccountIsNoSwitch) {
  addAccount(db.wrap(), QStringLiteral("admin"), QStringLiteral("adminpw"), 0);
  addAccount(db.wrap(), QStringLiteral("op"), QStringLiteral("oppw"));
  model.InitData();
  // Set up before the first login, so the count of 0 at the end covers that login as well as the
  // repeated one.
  QSignalSpy switched(&model, &qvAccountTableModel::curUserChangeSingal);
  ASSERT_TRUE(model.userlogin(QStringLiteral("op"), QStringLiteral("oppw"), false, false, false));
  // The table holds two accounts, but a sub-user's list is cut down to its own row.
  ASSERT_EQ(model.rowCount(), 1);
  EXPECT_EQ(model.data(model.index(0, 1)).toString(), QStringLiteral("op"));
  EXPECT_EQ(model.data(model.index(0, 2)).toString(), coreText(923));
  // Compares pointers: the listed row and the current user are one object, so a change to one
  // shows in the other.
  EXPECT_EQ(model.GetUserByRow(0), Model_ServiceLocator::getCurUser());

  services.session().events.clear();
  // The last argument is true, as in the switches of the next test, but op is already current, so
  // neither a logoff entry nor the change signal may follow.
  ASSERT_TRUE(model.userlogin(QStringLiteral("op"), QStringLiteral("oppw"), false, false, true));
  EXPECT_EQ(services.session().events, QStringList{QStringLiteral("login op")}) << "no logoff, one login";
  EXPECT_EQ(switched.count(), 0);
}

TEST_F(AccountsModelTest, SwitchAsksBeforeStoppingPlayingChannels) {
  addAccount(db.wrap(), QStringLiteral("admin"), QStringLiteral("adminpw"), 0);
  addAccount(db.wrap(), QStringLiteral("op"), QStringLiteral("oppw"));
  // Local to the test body, so it leaves the registry before the fixture takes down the services.
  ChannelTree tree;
  // States 2 and 5 count as playing and 1 does not, so channels 11 and 12 must be stopped below
  // and 13 must be missing from the list.
  qvChannelData* live = tree.addChannel(11, 2);
  qvChannelData* offlinePlaying = tree.addChannel(12, 5);
  tree.addChannel(13, 1);  // online, not playing
  tree.install();
  model.InitData();
  ASSERT_TRUE(model.userlogin(QStringLiteral("admin"), QStringLiteral("adminpw"), false, false, false));
  QSignalSpy switched(&model, &qvAccountTableModel::curUserChangeSingal);
  RecordingSession& session = services.session();

  // Cancelled: the admin stays, both keep playing, but the target's login
  // count has grown (the lookup logged it).
  session.events.clear();
  session.agree = false;
  EXPECT_FALSE(model.userlogin(QStringLiteral("op"), QStringLiteral("oppw"), false, false, true));
  // The question is the last thing recorded: a refusal stops the switch before any channel, logoff
  // or login entry.
  EXPECT_EQ(session.events, QStringList{QStringLiteral("confirm")});
  EXPECT_EQ(Model_ServiceLocator::getCurUser()->Name, QStringLiteral("admin"));
  EXPECT_EQ(live->m_previewStatus, 2);
  EXPECT_EQ(offlinePlaying->m_previewStatus, 5);
  EXPECT_EQ(switched.count(), 0);
  ASSERT_TRUE(drain(db.wrap()));
  EXPECT_EQ(column(QStringLiteral("op"), "LoginTimes"), QStringLiteral("1"));

  // Yes: the cells stop before the logoff entry, then the new login.
  session.events.clear();
  session.agree = true;
  ASSERT_TRUE(model.userlogin(QStringLiteral("op"), QStringLiteral("oppw"), false, false, true));
  EXPECT_EQ(session.events, (QStringList{QStringLiteral("confirm"), QStringLiteral("stop 11,12"),
                                         QStringLiteral("logoff admin"), QStringLiteral("login op")}));
  EXPECT_EQ(Model_ServiceLocator::getCurUser()->Name, QStringLiteral("op"));
  // One signal for two attempts, since the cancelled switch sent none.
  EXPECT_EQ(switched.count(), 1);
  EXPECT_FALSE(Model_ServiceLocator::service<QVCurUserRight>()->isSuperUser());

  // Nothing playing now: no question.
  session.events.clear();
  // The recorder's stopPlaying left channels 11 and 12 at state 0, so no channel counts as playing
  // and the entries begin with the logoff.
  ASSERT_TRUE(model.userlogin(QStringLiteral("admin"), QStringLiteral("adminpw"), false, false, true));
  EXPECT_EQ(session.events, (QStringList{QStringLiteral("logoff op"), QStringLiteral("login admin")}));
  EXPECT_EQ(switched.count(), 2);
}

TEST_F(AccountsModelTest, CheckColumnAndDeletes) {
  addAccount(db.wrap(), QStringLiteral("admin"), QStringLiteral("adminpw"), 0);
  const qint64 a = addAccount(db.wrap(), QStringLiteral("a"), QStringLiteral("pa"));
  addAccount(db.wrap(), QStringLiteral("b"), QStringLiteral("pb"));
  ASSERT_TRUE(addGroupChannel(db.wrap(), 900));
  QVChannelRight right;
  // Gives account a a rights row for channel 900, so that the last check can show that deleting
  // the account removes its rights as well.
  right.initDefaultRight(a, 900);
  QVChannelRightTable(nullptr, db.wrap()).InsertChannelRights({{900, &right}});
  model.InitData();
  // The indexes handed to model.setData below come from this proxy. Position (1, 4) is the check
  // box of account a, which is the account gone after the delete.
  QAbstractItemModel* proxy = model.getTableModel();
  EXPECT_EQ(qvAccountTableModel::getProxySourceModel(proxy), &model);
  // The signal carries a Qt::CheckState, and QSignalSpy can only record arguments whose type the
  // meta-type system knows.
  qRegisterMetaType<Qt::CheckState>();
  QSignalSpy header(&model, &qvAccountTableModel::dataChangeToheader);

  // The value 2 would be a valid check state, but it comes under the edit role, so it is refused.
  EXPECT_FALSE(model.setData(proxy->index(1, 4), 2, Qt::EditRole));
  // The value 1 is Qt::PartiallyChecked, which a single row cannot take. The row stays unchecked,
  // yet the summary is still sent: with none of three rows checked it is Unchecked.
  EXPECT_TRUE(model.setData(proxy->index(1, 4), 1, Qt::CheckStateRole)) << "partial: no change, a summary";
  ASSERT_EQ(header.count(), 1);
  EXPECT_EQ(header.last().at(0).value<Qt::CheckState>(), Qt::Unchecked);
  // The value 2 is Qt::Checked. One checked row out of three makes the summary PartiallyChecked.
  EXPECT_TRUE(model.setData(proxy->index(1, 4), 2, Qt::CheckStateRole));
  EXPECT_EQ(header.last().at(0).value<Qt::CheckState>(), Qt::PartiallyChecked);

  // Every row checked: the super user is listed, so nothing goes.
  model.checkStateChange(Qt::Checked);
  EXPECT_FALSE(model.deleteUsersInfo());
  EXPECT_EQ(model.rowCount(), 3);
  // Clears the marks left by the refused delete. Without this the admin would still be checked and
  // the next delete would be refused too.
  model.checkStateChange(Qt::Unchecked);
  ASSERT_TRUE(model.setData(proxy->index(1, 4), 2, Qt::CheckStateRole));
  EXPECT_TRUE(model.deleteUsersInfo());
  ASSERT_EQ(model.rowCount(), 2);
  ASSERT_TRUE(drain(db.wrap()));
  EXPECT_EQ(value(QStringLiteral("SELECT group_concat(Name) FROM TUser ORDER BY ID")), QStringLiteral("admin,b"));
  // The rights row written at the start has to go together with its account.
  EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM TChannelRight WHERE UserID = %1").arg(a)), QStringLiteral("0"));
}

TEST_F(AccountsModelTest, NamesStayUnique) {
  addAccount(db.wrap(), QStringLiteral("admin"), QStringLiteral("adminpw"), 0);
  addAccount(db.wrap(), QStringLiteral("op"), QStringLiteral("oppw"));
  model.InitData();
  QVUser* twin = new QVUser();
  twin->Name = QStringLiteral("admin");
  twin->setPlainPassword(QStringLiteral("other"));
  EXPECT_FALSE(model.addUser(twin));
  // The model does not take over an account it refuses, so the test still owns this one and
  // deletes it.
  delete twin;
  EXPECT_EQ(model.rowCount(), 2);

  // A rename of the sub-user to "admin" is refused, and so is the row the
  // table would take without the model (the unique index).
  QVUser renamed(*model.GetUserByRow(1));
  // Changes a copy, so the model's own row can be compared afterwards. The copy keeps the ID of
  // op, which makes this a rename and not a new account.
  renamed.Name = QStringLiteral("admin");
  EXPECT_FALSE(model.ModifyUserInfo(1, &renamed));
  EXPECT_EQ(model.GetUserByRow(1)->Name, QStringLiteral("op"));
  // Sends the same rename straight to the table class, so the model's own check plays no part in
  // the refusal.
  EXPECT_FALSE(QVUserTable(nullptr, db.wrap()).modifyUser(renamed));
  EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM TUser WHERE Name = 'admin'")), QStringLiteral("1"));
  // Goes around both classes, so here the refusal can come only from the database itself.
  const SqliteResult direct =
      sqlite3(db.path(), QStringLiteral("INSERT INTO TUser(Name, Password) VALUES('admin', 'x');"));
  EXPECT_NE(direct.exitCode, 0) << "the unique index refuses a second name";
  // Letter case makes a different name.
  EXPECT_EQ(model.checkuser(QStringLiteral("Admin")), 0);
  // The result is 1 for a name that is taken and 0 for one that is free.
  EXPECT_EQ(model.checkuser(QStringLiteral("admin")), 1);
  renamed.Name = QStringLiteral("Admin");
  EXPECT_TRUE(model.ModifyUserInfo(1, &renamed));
  EXPECT_EQ(model.GetUserByRow(1)->Name, QStringLiteral("Admin"));
}

TEST_F(AccountsModelTest, HostileNamesAreStoredAndFoundUnchanged) {
  addAccount(db.wrap(), QStringLiteral("admin"), QStringLiteral("adminpw"), 0);
  for (const QString& name : kHostileNames) {
    SCOPED_TRACE(name.toStdString());
    // The password contains the name, so the same awkward text also passes through the hashing. An
    // ID of 0 would mean that the insert failed.
    ASSERT_GT(addAccount(db.wrap(), name, QStringLiteral("pw-") + name), 0);
    ASSERT_TRUE(QVUserForCMSLoginTable(nullptr, db.wrap()).addUser(name));
  }
  ASSERT_TRUE(drain(db.wrap()));
  db.stop();
  // Ordering by ID gives the order of insertion, so one comparison finds a name that was altered,
  // lost or run as SQL.
  const QStringList stored = sqlite3(db.path(), QStringLiteral("SELECT Name FROM TUser ORDER BY ID")).rows();
  EXPECT_EQ(stored, QStringList{QStringLiteral("admin")} + kHostileNames);
  EXPECT_EQ(sqlite3(db.path(), QStringLiteral("SELECT Name FROM TUserForCMSLogin")).rows(), kHostileNames);
}

// Adds nothing to the fixture; it gives the login test a suite name of its own, by which it can be
// selected.
class HostileLogin : public AccountsModelTest {};

TEST_F(HostileLogin, NoNameLogsInWithoutItsOwnPassword) {
  addAccount(db.wrap(), QStringLiteral("admin"), QStringLiteral("adminpw"), 0);
  // Each account gets a password of its own, pw-0, pw-1 and so on, so a login that picked the
  // wrong row would fail on the password.
  for (int i = 0; i < kHostileNames.size(); ++i)
    ASSERT_GT(addAccount(db.wrap(), kHostileNames.at(i), QStringLiteral("pw-%1").arg(i)), 0);
  model.InitData();
  for (int i = 0; i < kHostileNames.size(); ++i) {
    const QString& name = kHostileNames.at(i);
    SCOPED_TRACE(name.toStdString());
    // Three ways in that must stay shut: the name with the admin's password, the admin with the
    // name typed as password, and the stored check, for which no account here was given the
    // remember flag.
    EXPECT_FALSE(model.userlogin(name, QStringLiteral("adminpw"), false, false, false));
    EXPECT_FALSE(model.userlogin(QStringLiteral("admin"), name, false, false, false));
    EXPECT_FALSE(model.userloginRemembered(name, false, false, false));
    // The account's own password does work, which shows that the refusals above are not caused by
    // the name being unusable.
    ASSERT_TRUE(model.userlogin(name, QStringLiteral("pw-%1").arg(i), false, false, false));
    EXPECT_EQ(Model_ServiceLocator::getCurUser()->Name, name);
  }
  // The remembered names table: a name is found and deleted exactly.
  QVUserForCMSLoginTable names(nullptr, db.wrap());
  for (const QString& name : kHostileNames) ASSERT_TRUE(names.addUser(name));
  // Removes the first name only. A delete that read the name as SQL could take other rows or none,
  // and the list would then differ from the names after the first.
  names.delUser(kHostileNames.at(0));
  ASSERT_TRUE(drain(db.wrap()));
  EXPECT_EQ(names.getUsers(), kHostileNames.mid(1));
}

}  // namespace
}  // namespace qvtest
