// The login dialog offscreen, with the English texts: its pages by edition
// and switch flag, account logins and their notices (wrong password, unknown
// name, the remembered password shown only as placeholders, the stored
// check, a password reset), the automatic-login choice, the user switch
// that asks before stopping playing channels, and the removal of a
// remembered name; the forgot-password link's road to the reset wizard for
// the administrator, with the wizard's back-off across openings. The
// database is checked with the sqlite3 command line.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTest>
#include <memory>

#include "app/lookups/ResFun.h"
#include "core/CoreTestSupport.h"
#include "core/accounts/QVUser.h"
#include "core/accounts/QVUserTable.h"
#include "core/services/Model_ServiceLocator.h"
#include "core/services/QVTextSource.h"
#include "core/services/ServiceRegistry.h"
#include "settings/QVAppSettings.h"
#include "settings/QVSessionState.h"
#include "support/qt/ModalAnswers.h"
#include "support/qt/QtLogCapture.h"
#include "support/qt/SqliteShell.h"
#include "user/AdminTestSupport.h"
#include "user/accounts/QVAccountSessionDialogs.h"
#include "user/login/QVUserForCMSLoginTable.h"
#include "user/UserTestSupport.h"
#include "user/login/Widget_UserLogin.h"
#include "user/accounts/qvAccountTableModel.h"
#include "user/admin/Widget_ResetPwd.h"
#include "widgets/Model_MsgHelper.h"
#include "widgets/SSToolButton.h"
#include "widgets/WidgetTestServices.h"
#include "widgets/controls/QVComboBox.h"
#include "widgets/controls/QVComboBoxItem.h"
#include "widgets/dialogs/Dialog_Base.h"
#include "widgets/dialogs/Dialog_TitleBar.h"
#include "support/BuildPaths.h"

namespace qvtest {
namespace {

// Drives the login dialog against a test database and checks each step by what comes out of it:
// the notice under the fields, the doneRequest signal, the current user and the rows left in the
// database. The fixture keeps the database, the user services and the edition setting. A test
// first writes its accounts, then opens a dialog on the same database and works it with clicks and
// key strokes. A second open() within a test acts as a later visit, so what one dialog or login
// stored shows up in the next. The forgot-password tests build on this fixture with their own
// accounts, stored answers and a clock they can move, and run the reset wizard from inside its
// modal frame.
class LoginDialogTest : public ::testing::Test {
 protected:
  void SetUp() override { installWidgetServices(); }

  // Accounts "admin" (super user) and "op", both remembered by name; the
  // model loaded as at start-up.
  void addAccounts(bool rememberOp = false) {
    // The fourth argument is the account's level: 0 makes "admin" the super user, 1 makes "op" a
    // sub-user. rememberOp sets the stored choice for "op"; the tests that need a filled password
    // field also log "op" in once with remembering on.
    addAccount(db.wrap(), QStringLiteral("admin"), QStringLiteral("adminpw"), 0);
    addAccount(db.wrap(), QStringLiteral("op"), QStringLiteral("op-pass"), 1, rememberOp);
    // The order matters, since tests pick entries by index: 0 is "admin" and 1 is "op". A name
    // added later, as "gone" is in one test, becomes index 2.
    QVUserForCMSLoginTable names(nullptr, db.wrap());
    names.addUser(QStringLiteral("admin"));
    names.addUser(QStringLiteral("op"));
  }
  std::unique_ptr<Widget_UserLogin> open(bool switchUser = false) {
    // The dialog has no parent and belongs to the caller, so it goes away at the end of the
    // caller's scope. It is shown at once because isVisible() is false for children of a window
    // that is not shown.
    auto dialog = std::make_unique<Widget_UserLogin>(nullptr, switchUser, db.wrap());
    dialog->show();
    return dialog;
  }
  void typeName(Widget_UserLogin& d, const QString& name) {
    QLineEdit* edit = d.accountNameBox()->lineEdit();
    edit->clear();
    // Real key strokes make the line edit report user edits, which setText() would not do; a
    // notice left by an earlier attempt is cleared this way.
    QTest::keyClicks(edit, name);
  }
  QString column(const QString& name, const char* col) {
    // The name goes into the SQL text as it is, so it must not hold a single quote. Both arguments
    // are filled in by one arg() call, so a percent sign in the name is not taken for a place
    // marker.
    return sqlite3Value(db.path(), QStringLiteral("SELECT %1 FROM TUser WHERE Name = '%2'").arg(QLatin1String(col), name));
  }

  // Keep this member above the services: they are built from db.wrap(), and members are built in
  // the order of declaration and destroyed in reverse.
  TestDatabase db;
  UserServicesScope services{db.wrap()};
  // The complete edition is the default for each test; a test of the other edition puts a second
  // CompleteVersion in its own scope.
  CompleteVersion complete{true};
};

TEST_F(LoginDialogTest, PagesFollowTheEditionAndTheSwitchFlag) {
  {
    auto d = open();
    // Pictures of both pages in the skin, kept for a look.
    QDir().mkpath(QString::fromStdString(qvtest::BuildFile("QV_ARTIFACTS_DIR", "/login")));
    QFile sheet(ResFun::GetResUrlByName(QStringLiteral("Quorvane_gray1"), 2, true));
    ASSERT_TRUE(sheet.open(QIODevice::ReadOnly));
    // The sheet is set on the application and not on the dialog, so it also applies to dialogs
    // opened after this one.
    qApp->setStyleSheet(QString::fromUtf8(sheet.readAll()));
    d->resize(720, 480);
    EXPECT_TRUE(
        d->grab().save(QString::fromStdString(qvtest::BuildFile("QV_ARTIFACTS_DIR", "/login/account_page.png"))));
    d->lastLoginByDevice(true);
    EXPECT_TRUE(
        d->grab().save(QString::fromStdString(qvtest::BuildFile("QV_ARTIFACTS_DIR", "/login/device_page.png"))));
    // The call for the device picture moved the stack to page 1, so the account page, index 0, is
    // put back before its widgets are checked.
    d->GetStackWidget()->setCurrentIndex(0);
    EXPECT_EQ(d->GetStackWidget()->currentIndex(), 0);
    EXPECT_TRUE(d->accountModeButton()->isVisible());
    EXPECT_EQ(d->accountModeButton()->text(), coreText(969));
    EXPECT_EQ(d->deviceModeButton()->text(), coreText(970));
    EXPECT_EQ(d->accountLoginButton()->text(), coreText(973));
    EXPECT_EQ(d->accountLoginButton()->objectName(), QStringLiteral("LoginBtn"));
    EXPECT_EQ(d->accountTips()->objectName(), QStringLiteral("LabelRedTip"));
    EXPECT_EQ(d->objectName(), QStringLiteral("Widget_UserLogin"));
    EXPECT_EQ(d->accountPasswordField()->echoMode(), QLineEdit::Password);
    QTest::mouseClick(d->deviceModeButton(), Qt::LeftButton);
    EXPECT_EQ(d->GetStackWidget()->currentIndex(), 1);
    // With false the call leaves the page alone: the dialog stays on 1 and does not go back to 0.
    // Only the call with true, tried again from page 0 below, changes the page.
    d->lastLoginByDevice(false);
    EXPECT_EQ(d->GetStackWidget()->currentIndex(), 1);
    QTest::mouseClick(d->accountModeButton(), Qt::LeftButton);
    EXPECT_EQ(d->GetStackWidget()->currentIndex(), 0);
    d->lastLoginByDevice(true);
    EXPECT_EQ(d->GetStackWidget()->currentIndex(), 1);
  }
  {
    auto d = open(true);
    EXPECT_FALSE(d->accountModeButton()->isVisible());
    EXPECT_FALSE(d->deviceModeButton()->isVisible());
  }
  // Set before the dialog opens, so that it comes up on the device page with no call to
  // lastLoginByDevice. Being declared first, the setting also outlives the dialog.
  CompleteVersion deviceOnly(false);
  auto d = open();
  EXPECT_EQ(d->GetStackWidget()->currentIndex(), 1);
  EXPECT_FALSE(d->accountModeButton()->isVisible());
}

TEST_F(LoginDialogTest, AccountLoginNoticesAndSuccess) {
  addAccount(db.wrap(), QStringLiteral("admin"), QStringLiteral("adminpw"), 0);
  services.accounts()->InitData();
  auto d = open();
  QSignalSpy done(d.get(), &Widget_UserLogin::doneRequest);

  typeName(*d, QStringLiteral("nobody"));
  // The password is the right one for "admin", so the refusal can come only from the unknown name:
  // 977 here, against 978 for a known name with a wrong password.
  QTest::keyClicks(d->accountPasswordField(), QStringLiteral("adminpw"));
  QTest::mouseClick(d->accountLoginButton(), Qt::LeftButton);
  EXPECT_EQ(d->accountTips()->text(), coreText(977));
  EXPECT_EQ(QVSessionState::loginType(), 0);

  typeName(*d, QStringLiteral("admin"));
  EXPECT_EQ(d->accountTips()->text(), QString()) << "a typed name clears the notice";
  d->accountPasswordField()->clear();
  QTest::keyClicks(d->accountPasswordField(), QStringLiteral("wrong"));
  // Return in the password field starts the login just as the button does.
  QTest::keyClick(d->accountPasswordField(), Qt::Key_Return);
  EXPECT_EQ(d->accountTips()->text(), coreText(978));
  EXPECT_EQ(done.count(), 0);
  EXPECT_EQ(d->accountPasswordField()->text(), QStringLiteral("wrong")) << "fields stay as they are";

  d->accountPasswordField()->clear();
  QTest::keyClicks(d->accountPasswordField(), QStringLiteral("adminpw"));
  // Just the automatic-login box is checked, which shows that the two choices are stored apart:
  // AutoLogin becomes 1 while RememberPwd stays 0.
  d->autoLoginBox()->setChecked(true);
  QTest::mouseClick(d->accountLoginButton(), Qt::LeftButton);
  ASSERT_EQ(done.count(), 1);
  EXPECT_EQ(done.at(0).at(0).toInt(), 1);
  EXPECT_EQ(Model_ServiceLocator::getCurUser()->Name, QStringLiteral("admin"));
  // The rows are read next by the sqlite3 command line, outside the program's own connection, so
  // the database is drained first.
  ASSERT_TRUE(drain(db.wrap()));
  EXPECT_EQ(sqlite3(db.path(), QStringLiteral("SELECT Name FROM TUserForCMSLogin")).rows(), QStringList{QStringLiteral("admin")})
      << "a first login remembers the name, remember box or not";
  EXPECT_EQ(column(QStringLiteral("admin"), "AutoLogin"), QStringLiteral("1"));
  EXPECT_EQ(column(QStringLiteral("admin"), "RememberPwd"), QStringLiteral("0"));
}

TEST_F(LoginDialogTest, AutomaticLoginIsTheAccountsChoiceUntilItsPasswordChanges) {
  addAccount(db.wrap(), QStringLiteral("admin"), QStringLiteral("adminpw"), 0);
  // Of the three flags the first is automatic login and the second is remembering the password.
  // This login turns on the first alone.
  ASSERT_TRUE(services.accounts()->userlogin(QStringLiteral("admin"), QStringLiteral("adminpw"), true, false, false));
  // Without this the user read below could be the one the login just set, and the test would not
  // show that InitData finds the account by itself.
  Model_ServiceLocator::setCurUser(nullptr);

  // The next start: the account that logged in last, with its choice.
  qvAccountTableModel restarted(nullptr, db.wrap());
  restarted.InitData();
  QVUser* last = Model_ServiceLocator::getCurUser();
  ASSERT_NE(last, nullptr);
  EXPECT_TRUE(last->AutoLogin);
  EXPECT_TRUE(qvAccountTableModel::checkPwd(last)) << "start-up may skip the dialog";
  {
    auto d = open();
    EXPECT_TRUE(d->IsAutoLogin());
    EXPECT_FALSE(d->autoLoginBox()->isChecked()) << "never filled in";
    // A login with the box unchecked turns automatic login off.
    typeName(*d, QStringLiteral("admin"));
    QTest::keyClicks(d->accountPasswordField(), QStringLiteral("adminpw"));
    QTest::mouseClick(d->accountLoginButton(), Qt::LeftButton);
    EXPECT_EQ(column(QStringLiteral("admin"), "AutoLogin"), QStringLiteral("0"));
  }
  // A password changed by another path: start-up shows the dialog again.
  QVUserTable table(nullptr, db.wrap());
  std::unique_ptr<QVUser> admin(table.getUser(QStringLiteral("admin")));
  // The login above turned the choice off, so it is set again here. With AutoLogin true at the
  // end, the failing checkPwd can be blamed on the new password alone.
  admin->AutoLogin = true;
  admin->setPlainPassword(QStringLiteral("newpw"));
  ASSERT_TRUE(table.modifyUser(*admin));
  Model_ServiceLocator::setCurUser(nullptr);
  restarted.InitData();
  EXPECT_TRUE(Model_ServiceLocator::getCurUser()->AutoLogin);
  EXPECT_FALSE(qvAccountTableModel::checkPwd(Model_ServiceLocator::getCurUser()));
}

TEST_F(LoginDialogTest, RememberedPasswordIsOnlyPlaceholders) {
  addAccounts(true);
  // This login makes "op" the last account used, which is why the dialog opens with "op" in the
  // name box although "admin" was remembered first.
  ASSERT_TRUE(services.accounts()->userlogin(QStringLiteral("op"), QStringLiteral("op-pass"), false, true, false));
  auto d = open();
  EXPECT_EQ(d->accountNameBox()->currentText(), QStringLiteral("op"));
  EXPECT_TRUE(d->rememberPasswordBox()->isChecked());
  const QString shown = d->accountPasswordField()->text();
  // The field holds one placeholder for each character of the password, 7 for "op-pass", but none
  // of its text.
  EXPECT_EQ(shown.size(), QStringLiteral("op-pass").size());
  EXPECT_NE(shown, QStringLiteral("op-pass"));
  EXPECT_FALSE(shown.contains(QLatin1Char('o')));
  // The eye is hidden while the field holds placeholders, and comes back with the first edit.
  EXPECT_FALSE(d->accountEyeAction()->isVisible());
  EXPECT_EQ(d->accountPasswordField()->echoMode(), QLineEdit::Password);

  // Unedited: the stored check logs in.
  QSignalSpy done(d.get(), &Widget_UserLogin::doneRequest);
  QTest::mouseClick(d->accountLoginButton(), Qt::LeftButton);
  ASSERT_EQ(done.count(), 1);
  EXPECT_EQ(Model_ServiceLocator::getCurUser()->Name, QStringLiteral("op"));
}

TEST_F(LoginDialogTest, EditingTheRememberedPasswordClearsIt) {
  addAccounts(true);
  ASSERT_TRUE(services.accounts()->userlogin(QStringLiteral("op"), QStringLiteral("op-pass"), false, true, false));
  {
    auto d = open();
    QTest::keyClick(d->accountPasswordField(), Qt::Key_End);
    // On ordinary text a Backspace at the end would leave 6 of the 7 characters. On placeholders
    // the first edit drops the whole content, so the field must be empty.
    QTest::keyClick(d->accountPasswordField(), Qt::Key_Backspace);
    EXPECT_EQ(d->accountPasswordField()->text(), QString());
    EXPECT_TRUE(d->accountEyeAction()->isVisible());
  }
  {
    // A new dialog is needed because the emptying happens once per filling; this one starts with
    // the placeholders again.
    auto d = open();
    QTest::keyClick(d->accountPasswordField(), Qt::Key_End);
    // The typed character replaces the 7 placeholders and is not added to them, so the field holds
    // "x" and not 8 characters.
    QTest::keyClicks(d->accountPasswordField(), QStringLiteral("x"));
    EXPECT_EQ(d->accountPasswordField()->text(), QStringLiteral("x"));
    QTest::keyClicks(d->accountPasswordField(), QStringLiteral("yz"));
    EXPECT_EQ(d->accountPasswordField()->text(), QStringLiteral("xyz")) << "later edits are ordinary";
    QTest::mouseClick(d->accountLoginButton(), Qt::LeftButton);
    EXPECT_EQ(d->accountTips()->text(), coreText(978)) << "the typed password is checked, not the stored one";
    // The eye shows the operator's own text only.
    d->accountEyeAction()->trigger();
    EXPECT_EQ(d->accountPasswordField()->echoMode(), QLineEdit::Normal);
  }
}

TEST_F(LoginDialogTest, RememberedPasswordRefusedAfterAChangeOrAReset) {
  addAccounts(true);
  ASSERT_TRUE(services.accounts()->userlogin(QStringLiteral("op"), QStringLiteral("op-pass"), false, true, false));
  {
    auto d = open();
    // The password in the database is unchanged here. Telling the dialog of an accepted reset is
    // enough to make it refuse the stored check, with 976 and not the wrong-password notice 978.
    d->OnPwdReset(ResultAccepted, nullptr);
    QTest::mouseClick(d->accountLoginButton(), Qt::LeftButton);
    EXPECT_EQ(d->accountTips()->text(), coreText(976));
  }
  QVUserTable table(nullptr, db.wrap());
  std::unique_ptr<QVUser> op(table.getUser(QStringLiteral("op")));
  // This time no dialog is told. The password changes in the table alone, and a dialog opened
  // afterwards must find out by itself that the remembered password no longer fits.
  op->setPlainPassword(QStringLiteral("changed"));
  ASSERT_TRUE(table.modifyUser(*op));
  auto d = open();
  QSignalSpy done(d.get(), &Widget_UserLogin::doneRequest);
  QTest::mouseClick(d->accountLoginButton(), Qt::LeftButton);
  EXPECT_EQ(d->accountTips()->text(), coreText(976));
  EXPECT_EQ(done.count(), 0);
}

TEST_F(LoginDialogTest, ChoosingADeletedAccountsNameEmptiesThePassword) {
  addAccounts(true);
  ASSERT_TRUE(services.accounts()->userlogin(QStringLiteral("op"), QStringLiteral("op-pass"), false, true, false));
  // This name is remembered but has no row in the account table, as after the account was deleted.
  QVUserForCMSLoginTable(nullptr, db.wrap()).addUser(QStringLiteral("gone"));
  auto d = open();
  ASSERT_EQ(d->accountNameBox()->getListWidgetCount(), 3);
  // The dialog opened with the placeholders and the checked box of "op"; choosing "gone" must drop
  // both, so that nothing of "op" is used for another name.
  d->accountNameBox()->SlotShowItem(2);
  EXPECT_EQ(d->accountNameBox()->currentText(), QStringLiteral("gone"));
  EXPECT_EQ(d->accountPasswordField()->text(), QString());
  EXPECT_FALSE(d->rememberPasswordBox()->isChecked());
  QTest::mouseClick(d->accountLoginButton(), Qt::LeftButton);
  EXPECT_EQ(d->accountTips()->text(), coreText(977));
  d->openUrl(QString());
  EXPECT_EQ(d->accountTips()->text(), coreText(979));
  d->accountNameBox()->SlotShowItem(1);
  d->openUrl(QString());
  EXPECT_EQ(d->accountTips()->text(), coreText(980)) << "a sub-user's password is not reset here";
}

TEST_F(LoginDialogTest, RemovingARememberedNameKeepsTheAccount) {
  addAccounts();
  auto d = open();
  QVComboBox* box = d->accountNameBox();
  ASSERT_EQ(box->getListWidgetCount(), 2);
  QSignalSpy removed(box, &QVComboBox::removeItemReq);
  {
    // The answer has to be registered before the click, because the click does not return until
    // the confirmation box is closed. The result -1 refuses the removal, and 0 in the next block
    // confirms it.
    ModalAnswers answers;
    answers.answer(QStringLiteral("Dialog_Base"), -1);
    box->entryAt(1)->removeButton()->click();
  }
  EXPECT_EQ(removed.count(), 0);
  EXPECT_EQ(box->getListWidgetCount(), 2);
  {
    ModalAnswers answers;
    answers.answer(QStringLiteral("Dialog_Base"), 0);
    box->entryAt(1)->removeButton()->click();
  }
  ASSERT_EQ(removed.count(), 1);
  EXPECT_EQ(box->getListWidgetCount(), 1);
  EXPECT_EQ(d->rememberedNames(), QStringList{QStringLiteral("admin")});
  ASSERT_TRUE(drain(db.wrap()));
  EXPECT_EQ(sqlite3(db.path(), QStringLiteral("SELECT Name FROM TUserForCMSLogin")).rows(), QStringList{QStringLiteral("admin")});
  // Remembered names and accounts live in separate tables, so removing the name must leave the row
  // in TUser.
  EXPECT_EQ(sqlite3Value(db.path(), QStringLiteral("SELECT COUNT(*) FROM TUser WHERE Name = 'op'")), QStringLiteral("1"));

  // The account still logs in by its typed name, which is remembered again.
  typeName(*d, QStringLiteral("op"));
  QTest::keyClicks(d->accountPasswordField(), QStringLiteral("op-pass"));
  QTest::mouseClick(d->accountLoginButton(), Qt::LeftButton);
  EXPECT_EQ(sqlite3(db.path(), QStringLiteral("SELECT Name FROM TUserForCMSLogin")).rows(),
            (QStringList{QStringLiteral("admin"), QStringLiteral("op")}));
}

TEST_F(LoginDialogTest, SwitchAsksBeforeStoppingPlayingChannels) {
  addAccounts();
  ASSERT_TRUE(services.accounts()->userlogin(QStringLiteral("admin"), QStringLiteral("adminpw"), false, false, false));
  // The real confirmation box this time.
  ServiceRegistry::instance().install<QVAccountSessionApi>(std::make_shared<QVAccountSessionDialogs>());
  // The two channels are in place before the switch, as they are what the confirmation is about.
  ChannelTree tree;
  tree.addChannel(21, 2);
  tree.addChannel(22, 3);
  tree.install();

  auto d = open(true);
  QSignalSpy done(d.get(), &Widget_UserLogin::doneRequest);
  typeName(*d, QStringLiteral("op"));
  QTest::keyClicks(d->accountPasswordField(), QStringLiteral("op-pass"));
  {
    ModalAnswers answers;
    answers.answer(QStringLiteral("Dialog_Base"), [](QDialog* frame) {
      auto* box = frame->findChild<QLabel*>();
      EXPECT_TRUE(box != nullptr);
      QStringList texts;
      for (QLabel* label : frame->findChildren<QLabel*>()) texts << label->text();
      // EXPECT is used and not ASSERT, which would leave the function early: done(-1) below must
      // run even after a failed check, or the box would stay open and the click would not return.
      EXPECT_TRUE(texts.contains(coreText(1133))) << texts.join(QLatin1Char('|')).toStdString();
      frame->done(-1);
    });
    QTest::mouseClick(d->accountLoginButton(), Qt::LeftButton);
  }
  // The typed password is right, so 978 here comes from the refused question; the dialog uses the
  // same notice as for a wrong password.
  EXPECT_EQ(d->accountTips()->text(), coreText(978)) << "refused switch";
  EXPECT_EQ(done.count(), 0);
  EXPECT_EQ(Model_ServiceLocator::getCurUser()->Name, QStringLiteral("admin"));
  {
    ModalAnswers answers;
    answers.answer(QStringLiteral("Dialog_Base"), 0);
    // Name and password are still in the fields after the refusal, so a second click repeats the
    // attempt without new typing.
    QTest::mouseClick(d->accountLoginButton(), Qt::LeftButton);
  }
  ASSERT_EQ(done.count(), 1);
  EXPECT_EQ(Model_ServiceLocator::getCurUser()->Name, QStringLiteral("op"));
  // The database has two accounts, yet the model lists a single row once the sub-user "op" is
  // logged in.
  EXPECT_EQ(services.accounts()->rowCount(), 1);
}

// ---- Forgot password ---------------------------------------------------------------------

class ForgotPasswordTest : public LoginDialogTest {
 protected:
  void SetUp() override {
    LoginDialogTest::SetUp();
    // The administrator remembers his password; "op" is a sub-user.
    addAccount(db.wrap(), QStringLiteral("admin"), QStringLiteral("old-pass"), 0, true);
    addAccount(db.wrap(), QStringLiteral("op"), QStringLiteral("op-pass"), 1);
    QVUserForCMSLoginTable names(nullptr, db.wrap());
    names.addUser(QStringLiteral("admin"));
    names.addUser(QStringLiteral("op"));
    // The wizard asks for the answers in this order: the tests put "Rex" in answer field 0 and
    // "Blue Car" in field 1.
    storeAnswers(db.wrap(), {{2, QStringLiteral("Rex")}, {9, QStringLiteral("Blue Car")}});
    // Logging in with remembering on stores the password check that the tests later expect to be
    // refused after a reset, or to still work when nothing was reset.
    ASSERT_TRUE(services.accounts()->userlogin(QStringLiteral("admin"), QStringLiteral("old-pass"), false, true, false));
  }

  // The wizard in its frame, as the link opened it: the frame's title and
  // the wizard's page after the answers are noted, then the operator acts.
  struct Seen {
    QString title;
    bool wizard = false;
    // Stays -1 when the action never reached the wizard; otherwise 0 means the answers were
    // refused and 1 that the new-password page came up.
    int page = -1;
    QString status;
  };
  ModalAnswers::Action resetThrough(Seen* seen, const QString& a1, const QString& a2, const QString& password) {
    // The action runs later, while the frame is open. The strings are copied into it, but seen is
    // a pointer, so the Seen object must still exist when the dialog shows. An empty password
    // means giving up after the answers.
    return [=](QDialog* dialog) {
      // The cast is unchecked and relies on the action being registered under the name
      // "Dialog_Base". What the frame contains is checked by the next cast.
      auto* frame = static_cast<Dialog_Base*>(dialog);
      seen->title = frame->getDialogTitle()->title();
      auto* wizard = qobject_cast<Widget_ResetPwd*>(frame->getMainWidget());
      seen->wizard = wizard != nullptr;
      if (!wizard) return frame->done(-1);
      wizard->answerField(0)->setText(a1);
      wizard->answerField(1)->setText(a2);
      QTest::mouseClick(wizard->nextButton(), Qt::LeftButton);
      seen->page = wizard->stack()->currentIndex();
      seen->status = wizard->status1()->text();
      // Refused answers also end in Cancel, even with a password given, so the frame closes on
      // each path and clickLink returns.
      if (password.isEmpty() || seen->page != 1) return QTest::mouseClick(wizard->cancelButton(), Qt::LeftButton);
      wizard->passwordField()->setText(password);
      wizard->confirmField()->setText(password);
      QTest::mouseClick(wizard->finishButton(), Qt::LeftButton);
    };
  }
  // The operator's own password in place of what the field holds (the
  // first edit of a remembered password's placeholders empties them).
  static void typePassword(Widget_UserLogin& d, const QString& text) {
    QLineEdit* field = d.accountPasswordField();
    QTest::keyClick(field, Qt::Key_End);
    QTest::keyClick(field, Qt::Key_Backspace);
    // Needed when the field holds ordinary text: after an earlier "old-pass" the Backspace leaves
    // "old-pas", which would otherwise stay in front of the new text.
    field->clear();
    QTest::keyClicks(field, text);
  }
  // A click on the link itself.
  static void clickLink(Widget_UserLogin& d) { emit d.findChild<QLabel*>(QStringLiteral("m_LabForgotPwd"))->linkActivated(QStringLiteral("#reset")); }

  // The wizard's waiting time runs on this clock, so 30 seconds pass by a call and not by waiting.
  BackoffClockScope clock;
};

TEST_F(ForgotPasswordTest, TheAdministratorsAnswersSetANewPasswordThatLogsIn) {
  auto d = open();
  typeName(*d, QStringLiteral("admin"));
  Seen seen;
  {
    ModalAnswers answers;
    answers.answer(QStringLiteral("Dialog_Base"), resetThrough(&seen, QStringLiteral("Rex"), QStringLiteral("Blue Car"),
                                                               QStringLiteral("New-pass9")));
    clickLink(*d);
  }
  EXPECT_TRUE(seen.wizard) << "the reset wizard in its frame";
  EXPECT_EQ(seen.title, coreText(981));
  EXPECT_EQ(seen.page, 1) << seen.status.toStdString();
  EXPECT_EQ(lastNoticeText(), coreText(982));
  // "New-pass9" has 9 characters and the old password 8, so the column shows that the new length
  // was stored too.
  EXPECT_EQ(column(QStringLiteral("admin"), "PwdLength"), QStringLiteral("9"));

  // The remembered password no longer logs in, in this dialog or after it.
  auto fresh = open();
  // Choosing the name fills in the remembered password's placeholders; an unedited login then goes
  // by the stored check, which the reset made invalid.
  fresh->accountNameBox()->SlotShowItem(0);
  ASSERT_EQ(fresh->accountNameBox()->currentText(), QStringLiteral("admin"));
  QTest::mouseClick(fresh->accountLoginButton(), Qt::LeftButton);
  EXPECT_EQ(fresh->accountTips()->text(), coreText(976));
  QSignalSpy done(d.get(), &Widget_UserLogin::doneRequest);
  typePassword(*d, QStringLiteral("old-pass"));
  QTest::mouseClick(d->accountLoginButton(), Qt::LeftButton);
  EXPECT_EQ(d->accountTips()->text(), coreText(978)) << "the old password";
  typePassword(*d, QStringLiteral("New-pass9"));
  QTest::mouseClick(d->accountLoginButton(), Qt::LeftButton);
  ASSERT_EQ(done.count(), 1);
  EXPECT_EQ(done.at(0).at(0).toInt(), 1);
}

TEST_F(ForgotPasswordTest, CancelAndWrongAnswersChangeNothingAndBackOffAcrossOpenings) {
  auto d = open();
  typeName(*d, QStringLiteral("admin"));
  const QString before = column(QStringLiteral("admin"), "Password");
  // Three openings with wrong answers, each given up with Cancel.
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    Seen seen;
    QtLogCapture log;
    // A notice may still be showing from before, so its pointer is noted; afterwards the same one
    // or none at all both mean that this opening added no notice.
    const auto* toast = Model_ServiceLocator::service<Model_MsgHelper>()->currentToast();
    {
      ModalAnswers answers;
      // One right answer of two is not enough. With an empty password the action cancels after the
      // refusal.
      answers.answer(QStringLiteral("Dialog_Base"), resetThrough(&seen, QStringLiteral("Rex"), QStringLiteral("Red Car"), {}));
      clickLink(*d);
    }
    EXPECT_EQ(seen.page, 0);
    // The failures are counted across openings: the first two give the plain refusal 964, and the
    // third, at i = 2, gives 4431 with a wait of 30 seconds.
    EXPECT_EQ(seen.status, i < 2 ? coreText(964) : coreText(4431).arg(30));
    EXPECT_EQ(log.count(QtDebugMsg, QStringLiteral("Password modification failed!")), 1);
    const auto* now = Model_ServiceLocator::service<Model_MsgHelper>()->currentToast();
    EXPECT_TRUE(now == nullptr || now == toast) << "no notice";
  }
  // A new opening: the right answers wait for the back-off too.
  Seen waiting;
  {
    ModalAnswers answers;
    answers.answer(QStringLiteral("Dialog_Base"),
                   resetThrough(&waiting, QStringLiteral("Rex"), QStringLiteral("Blue Car"), QStringLiteral("New-pass9")));
    clickLink(*d);
  }
  EXPECT_EQ(waiting.page, 0);
  // The clock has not moved since the third failure, so the full 30 seconds are still shown, and
  // trying during the wait does not lengthen it.
  EXPECT_EQ(waiting.status, coreText(4431).arg(30));
  EXPECT_EQ(column(QStringLiteral("admin"), "Password"), before);
  // The remembered password still logs in: nothing was reset.
  auto remembered = open();
  remembered->accountNameBox()->SlotShowItem(0);
  QSignalSpy done(remembered.get(), &Widget_UserLogin::doneRequest);
  QTest::mouseClick(remembered->accountLoginButton(), Qt::LeftButton);
  EXPECT_EQ(done.count(), 1) << remembered->accountTips()->text().toStdString();

  // Exactly the announced 30 seconds are enough; the same right answers are then taken.
  clock.advanceSeconds(30);
  Seen after;
  {
    ModalAnswers answers;
    answers.answer(QStringLiteral("Dialog_Base"),
                   resetThrough(&after, QStringLiteral("Rex"), QStringLiteral("Blue Car"), QStringLiteral("New-pass9")));
    clickLink(*d);
  }
  EXPECT_EQ(after.page, 1) << after.status.toStdString();
  EXPECT_EQ(lastNoticeText(), coreText(982));
}

TEST_F(ForgotPasswordTest, NoWizardWithoutAnAccountOrForASubUser) {
  auto d = open();
  const struct {
    const char* name;
    int notice;
  } cases[] = {{"nobody", 979}, {"op", 980}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    typeName(*d, QString::fromLatin1(c.name));
    ModalAnswers answers;  // a dialog that shows would fail the test
    // Both names are refused before any frame opens, with the notice on the account page: 979 for
    // a name without an account, 980 for a sub-user.
    clickLink(*d);
    EXPECT_EQ(d->accountTips()->text(), coreText(c.notice));
    EXPECT_TRUE(answers.seen().isEmpty());
  }
}

}  // namespace
}  // namespace qvtest
