// The accounts page and its add/edit dialog offscreen, as the operator uses
// them, on a group tree of three channels: adding a sub-user with partial
// base and channel rights (rows found with sqlite3), the input errors,
// editing without touching the password (the stored hash stays), the own
// account read-only, deleting several accounts at once, and writes the
// database refuses (rolled back and reported, never shown as saved).
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QStyle>
#include <QTest>
#include <memory>

#include "core/CoreTestSupport.h"
#include "core/accounts/QVUser.h"
#include "core/services/Model_ServiceLocator.h"
#include "core/services/QVTextSource.h"
#include "core/tree/qvChannelData.h"
#include "core/tree/qvTreeModelProxy.h"
#include "device/models/QVChannelRightTree.h"
#include "device/models/qvTreeModel.h"
#include "support/qt/ModalAnswers.h"
#include "support/qt/SqliteShell.h"
#include "user/admin/AccountCheckBoxTableView.h"
#include "user/UserTestSupport.h"
#include "user/admin/Widget_Account_Add.h"
#include "user/admin/Widget_Account_Table.h"
#include "user/admin/qvAccountTableBtnDelegate.h"
#include "user/accounts/qvAccountTableModel.h"
#include "widgets/WidgetTestServices.h"
#include "widgets/views/QvTreeView.h"
#include "support/BuildPaths.h"

namespace qvtest {
namespace {

// Drives the account page and dialog with clicks and field text, then compares the widgets, the
// in-memory account model and the tables as sqlite3 reads them. A modal dialog blocks the click
// that opens it, so the checks for it are queued in ModalAnswers beforehand and run inside that
// click. SetUp has to load the accounts before it logs admin in, and registers the channel tree
// whose check marks the dialog changes. Where a test builds the dialog body directly, without a
// frame, the doneRequest signal shows whether OK was accepted.
const QString kArtifacts = QString::fromStdString(qvtest::BuildFile("QV_ARTIFACTS_DIR", "/accounts"));

// Channels 20 to 22 are set up twice, as database rows and as loaded rows of the tree. Both sets
// must keep the same ids, because the tests click channels in the tree and then look for those ids
// in TChannelRight.
class AccountDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    installWidgetServices();
    for (quint64 id : {20, 21, 22}) ASSERT_TRUE(addGroupChannel(db.wrap(), id));
    adminId = addAccount(db.wrap(), QStringLiteral("admin"), QStringLiteral("adminpw"), 0);
    op1Id = addAccount(db.wrap(), QStringLiteral("op1"), QStringLiteral("pw1"), 1);
    QList<QVChannelRow> channels;
    for (quint64 id : {20, 21, 22}) {
      QVChannelRow row;
      row.id = id;
      row.name = QStringLiteral("Cam %1").arg(id);
      row.groupId = 5;
      row.deviceId = 105;
      // Numbers count from zero: ids 20, 21 and 22 get 0, 1 and 2.
      row.no = id - 20;
      channels.append(row);
    }
    // Group 5 lies under group 1 and the channels carry groupId 5, so the cameras sit two levels
    // below the top group.
    tree.setLoadedRows({{1, 0, QStringLiteral("All")}, {5, 1, QStringLiteral("Lobby")}}, channels);
    tree.copyGroupData(tree.groupMap(), true);
    tree.copyChannelData();
    tree.initModel();
    ServiceRegistry& registry = ServiceRegistry::instance();
    // The tree is a member of the fixture, so the shared pointer gets a deleter that does nothing;
    // the default one would delete an object that was not allocated with new.
    registry.install<QVTreeModelBase, qvTreeModel>(std::shared_ptr<qvTreeModel>(&tree, [](qvTreeModel*) {}));
    registry.install<QVChannelRightTreeApi>(std::make_shared<QVChannelRightTree>());
    accounts()->InitData();
    ASSERT_TRUE(accounts()->userlogin(QStringLiteral("admin"), QStringLiteral("adminpw"), false, false, false));
    QDir().mkpath(kArtifacts);
  }
  // Takes the entries out while the members still exist. The registry outlives the test and its
  // tree entry does not own the tree, so it would otherwise be left pointing at a destroyed
  // object.
  void TearDown() override {
    ServiceRegistry& registry = ServiceRegistry::instance();
    registry.remove<QVChannelRightTreeApi>();
    registry.remove<QVTreeModelBase>();
  }

  qvAccountTableModel* accounts() { return services.accounts(); }
  QString sql(const QString& query) { return sqlite3(db.path(), query).out.trimmed(); }
  QString passwordHash(const QString& name) {
    return sqlite3Value(db.path(), QStringLiteral("SELECT Password FROM TUser WHERE Name = '%1'").arg(name));
  }
  // "channel:LiveView,PTZControl,...,LocalPlayBack" per rights row of the account.
  QString rightsRows(const QString& name) {
    // The eight flags are joined without separators, so a digit's position names the right:
    // 20:11110111 means that channel 20 lacks the fifth, Playback. The sort by channel id keeps
    // the expected text stable.
    return sql(QStringLiteral("SELECT GroupChannelID || ':' || LiveView || PTZControl || Capture || Record || "
                              "Playback || DownloadRecord || RemoteRecord || LocalPlayBack FROM TChannelRight "
                              "JOIN TUser ON TUser.ID = UserID WHERE Name = '%1' ORDER BY GroupChannelID")
                   .arg(name));
  }
  // A real click on the check box of a channel's row in the dialog's tree.
  static void clickChannel(Widget_Account_Add& d, quint64 id) {
    QvTreeView* view = d.tree();
    // The cameras are nested under groups, hence the recursive match. Without a hit value(0)
    // yields an invalid index, which the assertion below catches; that assertion leaves this
    // helper only, and the calling test runs on.
    const QModelIndex index = view->model()->match(view->model()->index(0, 0), Qt::DisplayRole,
                                                   QStringLiteral("Cam %1").arg(id), 1,
                                                   Qt::MatchExactly | Qt::MatchRecursive)
                                  .value(0);
    ASSERT_TRUE(index.isValid());
    QStyleOptionViewItem option;
    option.initFrom(view);
    option.rect = view->visualRect(index);
    // Without this feature flag the style reserves no room for a check box, and the click position
    // would be meaningless.
    option.features |= QStyleOptionViewItem::HasCheckIndicator;
    const QPoint box = view->style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, view).center();
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, box);
  }
  static void fill(Widget_Account_Add& d, const QString& name, const QString& pw, const QString& confirm) {
    d.nameField()->setText(name);
    d.newPasswordField()->setText(pw);
    d.confirmField()->setText(confirm);
  }
  // Searches the frame's children at all depths and gives null if the dialog holds some other
  // body, so callers assert the result before using it.
  static Widget_Account_Add* body(QDialog* frame) { return frame->findChild<Widget_Account_Add*>(); }

  // The order of the members matters: services is built from db and must be destroyed before it.
  TestDatabase db;
  UserServicesScope services{db.wrap()};
  qvTreeModel tree;
  qint64 adminId = 0;
  qint64 op1Id = 0;
};

TEST_F(AccountDialogTest, AddsASubUserWithPartialRights) {
  Widget_Account_Table page;
  page.resize(900, 500);
  page.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));
  EXPECT_TRUE(page.addButton()->isEnabled());
  EXPECT_TRUE(page.deleteButton()->isEnabled());
  ModalAnswers answers;
  // Queued now, run when the Add button is clicked further down. An ASSERT in here ends the
  // lambda, not the test. The reference captures are valid because the click returns before the
  // test's locals go away.
  answers.answer(QStringLiteral("Dialog_Base"), [&](QDialog* frame) {
    Widget_Account_Add* d = body(frame);
    ASSERT_TRUE(d);
    EXPECT_EQ(d->selectAllBox()->checkState(), Qt::Checked) << "a new account starts with every base right";
    EXPECT_TRUE(d->currentPasswordField()->isHidden());
    // The input errors, first failing check wins; nothing is written.
    const struct {
      const char* name;
      QString pw, confirm;
      int text;
    } errors[] = {{"op1", QStringLiteral("a"), QStringLiteral("a"), 931},
                  {"", QStringLiteral("a"), QStringLiteral("a"), 932},
                  {"op2", QString(), QString(), 934},
                  {"op2", QStringLiteral("Secret#1"), QStringLiteral("Secret#2"), 934}};
    // The rows show the order of the checks: a name already taken gives 931, an empty name 932,
    // and both an empty password and a differing confirmation give 934. The dialog stays open
    // after a refused OK, so one instance serves all the cases.
    for (const auto& e : errors) {
      fill(*d, QString::fromLatin1(e.name), e.pw, e.confirm);
      d->okButton()->click();
      EXPECT_EQ(d->tipsLabel()->text(), coreText(e.text)) << e.name;
    }
    // 33 characters: the confirmation keeps 32, so the two differ.
    const QString longPw(33, QLatin1Char('x'));
    fill(*d, QStringLiteral("op2"), longPw, longPw);
    d->okButton()->click();
    EXPECT_EQ(d->tipsLabel()->text(), coreText(934));
    // The two rows are admin and op1 from SetUp; none of the refused attempts added a third.
    EXPECT_EQ(sql(QStringLiteral("SELECT COUNT(*) FROM TUser")), QStringLiteral("2"));

    // Log management off; live view off on channel 21, PTZ off on 22.
    frame->findChild<QCheckBox*>(QStringLiteral("m_pChkLogOP"))->click();
    EXPECT_EQ(d->selectAllBox()->checkState(), Qt::PartiallyChecked);
    // Takes away live view, as the first entry of the rights list is still the current one. A
    // click in the tree changes just the right selected in that list.
    clickChannel(*d, 21);
    d->rightsList()->setCurrentRow(1);
    // Channel 21 has lost live view, yet it shows as checked here because the marks are exchanged
    // when another right is selected.
    EXPECT_EQ(tree.getChForID(21)->m_rightsCheckState, int(Qt::Checked)) << "the tree shows the PTZ marks";
    clickChannel(*d, 22);
    fill(*d, QStringLiteral("op2"), QStringLiteral("Secret#1"), QStringLiteral("Secret#1"));
    EXPECT_TRUE(frame->grab().save(kArtifacts + QStringLiteral("/add_dialog.png")));
    d->okButton()->click();
  });
  // Blocks until the queued lambda has pressed OK. The pending count of 0 afterwards proves that
  // the dialog really opened; otherwise the checks inside the lambda would have been skipped
  // silently.
  page.addButton()->click();
  EXPECT_EQ(answers.pending(), 0);
  EXPECT_TRUE(page.grab().save(kArtifacts + QStringLiteral("/accounts_page.png")));

  // Type 1 is a sub-user, LogOP is 0 from the box that was clicked off, and the last value, 8, is
  // the length of Secret#1.
  EXPECT_EQ(sql(QStringLiteral("SELECT Type, LogOP, DeviceOP, EmapOP, AlarmConfig, LocalRecScheOP, GroupOP, "
                               "GetReportOP, PwdLength FROM TUser WHERE Name = 'op2'")),
            QStringLiteral("1|0|1|1|1|1|1|1|8"));
  EXPECT_NE(passwordHash(QStringLiteral("op2")), QStringLiteral("Secret#1")) << "stored as a hash";
  // Channel 20 was left alone and keeps all eight rights, 21 lacks the first digit (LiveView) and
  // 22 the second (PTZControl).
  EXPECT_EQ(rightsRows(QStringLiteral("op2")), QStringLiteral("20:11111111\n21:01111111\n22:10111111"));
  EXPECT_EQ(accounts()->rowCount(), 3);
  // Rows 0 and 1 are admin and op1, so the new account lands in row 2.
  EXPECT_EQ(accounts()->GetUserByRow(2)->Name, QStringLiteral("op2"));
  EXPECT_TRUE(tree.flags(tree.indexFromObject(tree.getChForID(20))).testFlag(Qt::ItemIsEnabled))
      << "the tree is enabled again after the dialog";
}

TEST_F(AccountDialogTest, EditWithoutTouchingThePasswordKeepsTheStoredHash) {
  // op1 has a row for channel 20 only.
  sql(QStringLiteral("INSERT INTO TChannelRight(UserID, GroupChannelID, LiveView, PTZControl, Capture, Record, "
                     "Playback, DownloadRecord, RemoteRecord, LocalPlayBack) VALUES(%1, 20, 1,1,1,1,1,1,1,1)")
          .arg(op1Id));
  // Taken before the dialog opens, to be compared with the stored value after the save.
  const QString hash = passwordHash(QStringLiteral("op1"));
  ASSERT_FALSE(hash.isEmpty());
  AccountCheckBoxTableView view;
  QAbstractItemModel* proxy = accounts()->getTableModel();
  view.setModelAndDelegate(proxy, 4, true, -1);
  view.resize(700, 300);
  view.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
  // Column 1 holds the account name, and column 3 of the same row holds the buttons.
  const QModelIndex op1Cell = proxy->match(proxy->index(0, 1), Qt::DisplayRole, QStringLiteral("op1")).value(0);
  ASSERT_TRUE(op1Cell.isValid());
  const QRect cell = view.visualRect(proxy->index(op1Cell.row(), 3));

  ModalAnswers answers;
  answers.answer(QStringLiteral("Dialog_Base"), [&](QDialog* frame) {
    Widget_Account_Add* d = body(frame);
    ASSERT_TRUE(d);
    EXPECT_EQ(d->nameField()->text(), QStringLiteral("op1"));
    EXPECT_TRUE(d->newPasswordField()->text().isEmpty()) << "the stored password is never shown";
    EXPECT_TRUE(d->confirmField()->text().isEmpty());
    EXPECT_TRUE(d->currentPasswordField()->isHidden());
    EXPECT_EQ(tree.getChForID(20)->m_rightsCheckState, int(Qt::Checked));
    EXPECT_EQ(tree.getChForID(21)->m_rightsCheckState, int(Qt::Unchecked)) << "no row, no right";
    frame->findChild<QCheckBox*>(QStringLiteral("m_pChkEmapOP"))->click();
    // Index 4 is the fifth right, which is why the fifth digit of channel 20 turns to 0 below.
    d->rightsList()->setCurrentRow(4);  // playback
    clickChannel(*d, 20);
    EXPECT_TRUE(frame->grab().save(kArtifacts + QStringLiteral("/edit_dialog.png")));
    d->okButton()->click();
  });
  // Button 0 of the cell is the edit button. The click opens the dialog, and the queued lambda
  // runs before the call returns.
  QTest::mouseClick(view.viewport(), Qt::LeftButton, Qt::NoModifier, view.buttons()->buttonRect(cell, 0).center());
  EXPECT_EQ(answers.pending(), 0);
  EXPECT_EQ(lastNoticeText(), coreText(514));
  EXPECT_EQ(passwordHash(QStringLiteral("op1")), hash);
  EXPECT_EQ(sql(QStringLiteral("SELECT EmapOP, LogOP FROM TUser WHERE Name = 'op1'")), QStringLiteral("0|1"));
  // The save writes a row for each of the three channels, so 21 and 22, which had none before, now
  // have rows of zeros.
  EXPECT_EQ(rightsRows(QStringLiteral("op1")), QStringLiteral("20:11110111\n21:00000000\n22:00000000"));
  EXPECT_FALSE(accounts()->GetUserByRow(1)->EmapOP) << "the row follows the stored account";
  // The login hands over an object the caller owns, or null on failure; the unique_ptr frees it.
  std::unique_ptr<QVUser> op1(QVUser::login(QStringLiteral("op1"), QStringLiteral("pw1"), false, false, db.wrap()));
  EXPECT_TRUE(op1) << "the old password still logs in";
}

TEST_F(AccountDialogTest, OwnAccountNeedsItsPasswordAndKeepsItsRights) {
  // The arguments select the mode: false with an account and its row edits that account, while
  // true with nullptr and -1, as used further down, adds a new one. Row 0 is admin, who is logged
  // in, so this is the own account.
  Widget_Account_Add d(false, accounts()->GetUserByRow(0), 0);
  EXPECT_FALSE(d.currentPasswordField()->isHidden());
  EXPECT_FALSE(d.nameField()->isEnabled());
  EXPECT_FALSE(d.selectAllBox()->isEnabled());
  EXPECT_FALSE(d.defaultButton()->isEnabled());
  EXPECT_FALSE(tree.flags(tree.indexFromObject(tree.getChForID(20))).testFlag(Qt::ItemIsUserCheckable));
  // Has to exist before the first OK. The final count of 1 then also proves that the refused
  // attempt with the wrong password emitted nothing.
  QSignalSpy done(&d, &Widget_DialogBase::doneRequest);
  d.currentPasswordField()->setText(QStringLiteral("wrong"));
  d.okButton()->click();
  EXPECT_EQ(d.tipsLabel()->text(), coreText(933));
  d.currentPasswordField()->setText(QStringLiteral("adminpw"));
  d.newPasswordField()->setText(QStringLiteral("N3w-admin"));
  d.confirmField()->setText(QStringLiteral("N3w-admin"));
  d.okButton()->click();
  ASSERT_EQ(done.count(), 1);
  EXPECT_EQ(sql(QStringLiteral("SELECT Type FROM TUser WHERE Name = 'admin'")), QStringLiteral("0"));
  EXPECT_EQ(sql(QStringLiteral("SELECT COUNT(*) FROM TChannelRight WHERE UserID = %1").arg(adminId)),
            QStringLiteral("0"))
      << "the own account's rights are not written";
  // Logging in against the database shows that the new password was stored there, not just
  // accepted by the dialog.
  std::unique_ptr<QVUser> admin(QVUser::login(QStringLiteral("admin"), QStringLiteral("N3w-admin"), false, false,
                                              db.wrap()));
  EXPECT_TRUE(admin);
}

TEST_F(AccountDialogTest, ErrorLineFollowsTheCorrectedFields) {
  Widget_Account_Add d(true, nullptr, -1);
  fill(d, QString(), QStringLiteral("pw9"), QStringLiteral("pw9"));
  d.okButton()->click();
  EXPECT_EQ(d.tipsLabel()->text(), coreText(932));
  // Typed key by key, so the check runs on o, op and op9 in turn; none of these names is taken.
  QTest::keyClicks(d.nameField(), QStringLiteral("op9"));
  EXPECT_TRUE(d.tipsLabel()->text().isEmpty()) << "cleared once the fields are valid";
  d.confirmField()->setText(QStringLiteral("pw8"));
  EXPECT_TRUE(d.tipsLabel()->text().isEmpty()) << "typing raises no error before OK";
  d.okButton()->click();
  EXPECT_EQ(d.tipsLabel()->text(), coreText(934));
  // The confirmation still differs at this point, but the name check comes first, so 931 hides
  // 934. Once the name is free again, 934 returns without another OK.
  d.nameField()->setText(QStringLiteral("op1"));
  EXPECT_EQ(d.tipsLabel()->text(), coreText(931)) << "replaced by the error the fields show now";
  d.nameField()->setText(QStringLiteral("op9"));
  EXPECT_EQ(d.tipsLabel()->text(), coreText(934));
  d.confirmField()->setText(QStringLiteral("pw9"));
  EXPECT_TRUE(d.tipsLabel()->text().isEmpty());

  // A refused current password stands until that field is edited (it is
  // verified again on OK only).
  Widget_Account_Add own(false, accounts()->GetUserByRow(0), 0);
  own.currentPasswordField()->setText(QStringLiteral("wrong"));
  own.okButton()->click();
  EXPECT_EQ(own.tipsLabel()->text(), coreText(933));
  own.newPasswordField()->setText(QStringLiteral("N3w-admin"));
  own.confirmField()->setText(QStringLiteral("N3w-admin"));
  EXPECT_EQ(own.tipsLabel()->text(), coreText(933));
  // The edit alone clears the message. The next value is wrong as well and also shows nothing
  // until OK is pressed.
  own.currentPasswordField()->setText(QStringLiteral("adminpw"));
  EXPECT_TRUE(own.tipsLabel()->text().isEmpty());
  own.currentPasswordField()->setText(QStringLiteral("still wrong"));
  own.okButton()->click();
  EXPECT_EQ(own.tipsLabel()->text(), coreText(933));
}

TEST_F(AccountDialogTest, DeletesSeveralAccountsAtOnceAndNeverTheSuperUser) {
  addAccount(db.wrap(), QStringLiteral("op2"), QStringLiteral("pw2"), 1);
  const qint64 op3 = addAccount(db.wrap(), QStringLiteral("op3"), QStringLiteral("pw3"), 1);
  // Gives op1 and op3 a rights row each, so that the deletion can be seen to remove rights along
  // with accounts.
  sql(QStringLiteral("INSERT INTO TChannelRight(UserID, GroupChannelID) VALUES(%1, 20), (%2, 21)").arg(op1Id).arg(op3));
  // The accounts were added straight to the database after SetUp had loaded the model, so it has
  // to be read again.
  accounts()->Init();
  Widget_Account_Table page;
  page.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));
  // Checks an account by name through the proxy, where column 4 carries the check box. The row is
  // looked up on each call, since a row number may change after a deletion.
  auto check = [&](const QString& name) {
    QAbstractItemModel* proxy = page.table()->model();
    const QModelIndex cell = proxy->match(proxy->index(0, 1), Qt::DisplayRole, name).value(0);
    ASSERT_TRUE(proxy->setData(proxy->index(cell.row(), 4), Qt::Checked, Qt::CheckStateRole));
  };
  // With nothing checked the page gives notice 938 and asks for no confirmation; no answer has
  // been queued yet.
  page.deleteButton()->click();
  EXPECT_EQ(lastNoticeText(), coreText(938));

  check(QStringLiteral("admin"));
  check(QStringLiteral("op1"));
  ModalAnswers answers;
  // The confirmation is accepted, yet admin among the checked rows stops the whole deletion: op1
  // stays too, and the count remains 4.
  answers.answer(QStringLiteral("Dialog_Base"), 0);
  page.deleteButton()->click();
  EXPECT_EQ(lastNoticeText(), coreText(941));
  EXPECT_EQ(sql(QStringLiteral("SELECT COUNT(*) FROM TUser")), QStringLiteral("4"));

  // Clears the marks left from the refused attempt; with admin still checked the next deletion
  // would be refused as well.
  accounts()->checkStateChange(Qt::Unchecked);
  check(QStringLiteral("op1"));
  check(QStringLiteral("op3"));
  // Answers are used up in the order queued: -1 cancels the first confirmation, 0 accepts the
  // second. The checks survive the cancel, so the second click needs no new selection.
  answers.answer(QStringLiteral("Dialog_Base"), -1).answer(QStringLiteral("Dialog_Base"), 0);
  page.deleteButton()->click();  // cancelled
  EXPECT_EQ(sql(QStringLiteral("SELECT COUNT(*) FROM TUser")), QStringLiteral("4"));
  page.deleteButton()->click();
  EXPECT_EQ(answers.pending(), 0);
  EXPECT_EQ(sql(QStringLiteral("SELECT Name FROM TUser ORDER BY ID")), QStringLiteral("admin\nop2"));
  EXPECT_EQ(sql(QStringLiteral("SELECT COUNT(*) FROM TChannelRight")), QStringLiteral("0"));
  EXPECT_EQ(accounts()->rowCount(), 2);
}

TEST_F(AccountDialogTest, RefusedWritesAreRolledBackAndReported) {
  addAccount(db.wrap(), QStringLiteral("op2"), QStringLiteral("pw2"), 1);
  // Inserted before the triggers exist, because refuseRights blocks any later insert into this
  // table.
  sql(QStringLiteral("INSERT INTO TChannelRight(UserID, GroupChannelID) VALUES(%1, 20)").arg(op1Id));
  // The database refuses to delete op2 and to store any rights row.
  sql(QStringLiteral("CREATE TRIGGER refuseDelete BEFORE DELETE ON TUser WHEN OLD.Name = 'op2' "
                     "BEGIN SELECT RAISE(ABORT, 'refused'); END; "
                     "CREATE TRIGGER refuseRights BEFORE INSERT ON TChannelRight "
                     "BEGIN SELECT RAISE(ABORT, 'refused'); END;"));
  accounts()->Init();
  ModalAnswers answers;
  answers.answer(QStringLiteral("Dialog_Base"), 0);
  Widget_Account_Table page;
  for (const QString& name : {QStringLiteral("op1"), QStringLiteral("op2")}) {
    // Sets the property directly on the account objects, where 2 is Qt::Checked. This bypasses the
    // model's setData, so analyseDataChange is called afterwards.
    for (int row = 0; row < accounts()->rowCount(); ++row)
      if (accounts()->GetUserByRow(row)->Name == name) accounts()->GetUserByRow(row)->setProperty("qvCheckState", 2);
  }
  accounts()->analyseDataChange();
  page.deleteButton()->click();
  EXPECT_EQ(lastNoticeText(), coreText(171));
  // No trigger protects op1, so its survival, together with its rights row, shows that the refusal
  // for op2 undid the whole deletion.
  EXPECT_EQ(sql(QStringLiteral("SELECT COUNT(*) FROM TUser WHERE Name = 'op1'")), QStringLiteral("1"))
      << "all or none";
  EXPECT_EQ(sql(QStringLiteral("SELECT COUNT(*) FROM TChannelRight")), QStringLiteral("1"));
  EXPECT_EQ(accounts()->rowCount(), 3);

  // A new account whose rights cannot be stored is not stored either.
  Widget_Account_Add d(true, nullptr, -1);
  QSignalSpy done(&d, &Widget_DialogBase::doneRequest);
  fill(d, QStringLiteral("op9"), QStringLiteral("Secret#9"), QStringLiteral("Secret#9"));
  // The insert into TUser is allowed and the one into TChannelRight is refused, so op9 is missing
  // below only because the account insert was taken back. No doneRequest means the dialog stays
  // open with the error.
  d.okButton()->click();
  EXPECT_EQ(done.count(), 0);
  EXPECT_EQ(d.tipsLabel()->text(), coreText(171));
  EXPECT_EQ(sql(QStringLiteral("SELECT COUNT(*) FROM TUser WHERE Name = 'op9'")), QStringLiteral("0"));
  EXPECT_EQ(accounts()->rowCount(), 3);
}

}  // namespace
}  // namespace qvtest
