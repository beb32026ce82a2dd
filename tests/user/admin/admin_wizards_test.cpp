// The first-run registration (mismatched passwords, an empty answer, a
// registration written in one step with the administrator logged in at once
// or not), the administrator's password reset through the security
// questions with its back-off, and the lock bar across a main window and a
// torn-off one, all offscreen with their English texts; the database and
// the settings file are read with their own tools.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTest>
#include <memory>

#include "core/CoreTestSupport.h"
#include "core/accounts/QVUser.h"
#include "core/device/DeviceIteminfo.h"
#include "core/services/Model_ServiceLocator.h"
#include "core/services/QVTextSource.h"
#include "settings/QVAppSettings.h"
#include "support/qt/ModalAnswers.h"
#include "support/qt/SqliteShell.h"
#include "user/AdminTestSupport.h"
#include "user/login/QVSuperUserSetup.h"
#include "user/UserTestSupport.h"
#include "user/admin/Widget_Account_Lock.h"
#include "user/admin/Widget_CipherStrength.h"
#include "user/admin/Widget_Register_Wizard.h"
#include "user/admin/Widget_ResetPwd.h"
#include "user/admin/Widget_SuperUser_register.h"
#include "user/accounts/qvAccountTableModel.h"
#include "widgets/WidgetTestServices.h"
#include "widgets/controls/QVXPComboBox.h"
#include "widgets/dialogs/Dialog_Base.h"

namespace qvtest {
namespace {

// Each test gets its own database and its own services. The members are built in the order written
// and destroyed in reverse, so the database must stay above the services that wrap it: it exists
// before them and outlives them.
class AdminTest : public ::testing::Test {
 protected:
  void SetUp() override { installWidgetServices(); }
  // Reads the file with the sqlite3 tool instead of the application's own database code, so a
  // value held only in memory does not pass. The result is trimmed text, which is why counts are
  // compared with "0" and not with a number.
  QString sql(const QString& text) { return sqlite3(db.path(), text).out.trimmed(); }

  TestDatabase db;
  UserServicesScope services{db.wrap()};
  BackoffClockScope clock;
};

// Makes one attempt on the first page. Equal, non-empty entries move the wizard from page 0 to
// page 1; otherwise it stays on page 0 with a message in status1(). The wizard need not be shown,
// since setText() and click() act on the widgets directly.
void fillPasswords(Widget_SuperUser_register& w, const QString& a, const QString& b) {
  w.passwordField()->setText(a);
  w.confirmField()->setText(b);
  w.nextButton()->click();
}

// ---- First-run registration -------------------------------------------------------------

// The wizard's window names the password field as its focus from the
// start: keys typed into it before anything was clicked or activated (no
// window manager) land there.
TEST_F(AdminTest, TheWizardOpensWithThePasswordFieldFocused) {
  auto* wizard = new Widget_SuperUser_register(nullptr, db.wrap());
  Dialog_Base frame(wizard, QString(), nullptr, true, 0);
  frame.show();
  // QWidget::focusWidget() gives the child that will get the focus once the window is activated,
  // so it is set even in a window that is not active. QApplication::focusWidget() would depend on
  // the activation that is missing here.
  EXPECT_EQ(frame.focusWidget(), wizard->passwordField());
}

// One wizard goes through the whole path, so the order of the steps matters: refused passwords on
// page 0, an accepted one, a refused finish on page 1, and then the finish that writes.
TEST_F(AdminTest, RegistrationRefusesBadEntriesAndWritesEverythingAtOnce) {
  // A stale answer row of an earlier, unfinished registration.
  storeAnswers(db.wrap(), {{3, QStringLiteral("old")}});
  Widget_SuperUser_register w(nullptr, db.wrap());
  w.show();
  EXPECT_EQ(w.objectName(), QStringLiteral("Mydialogwidget"));
  EXPECT_EQ(w.nextButton()->text(), QStringLiteral("Next"));
  EXPECT_EQ(w.loginAfterBox()->text(), QStringLiteral("Log in after registration"));
  EXPECT_FALSE(w.loginAfterBox()->isChecked());
  // Each of the two pages has its own step bar, fixed to the step of that page.
  EXPECT_EQ(w.stepBar(0)->step(), 0);
  EXPECT_EQ(w.stepBar(1)->step(), 1);
  EXPECT_EQ(w.passwordField()->echoMode(), QLineEdit::Password);
  // These stop the test if an entry is missing, because indexes up to 4 are used below.
  ASSERT_EQ(w.question1()->count(), 5);
  ASSERT_EQ(w.question2()->count(), 5);
  EXPECT_EQ(w.question1()->itemText(0), coreText(954));
  // The second list goes on with the numbering of the first: its entry 4 carries question 5 + 4 =
  // 9. That number, not the index, is what ends up in QuestionID.
  EXPECT_EQ(w.question2()->itemData(4).toInt(), 9);

  struct Bad {
    QString first, second;
  };
  // The pairs differ only in letter case, are equal but empty, and lack the confirmation. The
  // middle pair shows that equality alone is not enough.
  for (const Bad& bad : {Bad{QStringLiteral("Secret1"), QStringLiteral("secret1")}, Bad{QString(), QString()},
                         Bad{QStringLiteral("Secret1"), QString()}}) {
    fillPasswords(w, bad.first, bad.second);
    EXPECT_EQ(w.status1()->text(), QStringLiteral("The two passwords are empty or differ."));
    EXPECT_EQ(w.stack()->currentIndex(), 0);
  }
  EXPECT_TRUE(w.getPassword().isEmpty());

  // One character is enough; the bars advise only.
  fillPasswords(w, QStringLiteral("x"), QStringLiteral("x"));
  EXPECT_EQ(w.stack()->currentIndex(), 1);
  // The length is kept beside the password because the hash does not reveal it. It is written to
  // PwdLength later, as 1 in this test.
  EXPECT_EQ(w.getPwdLehgth(), 1);
  // What the wizard holds after Next is already the hash, not the typed "x".
  EXPECT_TRUE(w.getPassword().startsWith(QStringLiteral("$pbkdf2-sha256$")));
  EXPECT_EQ(sql(QStringLiteral("SELECT COUNT(*) FROM TUser")), QStringLiteral("0")) << "Next writes nothing";

  // Index 2 of the first list is question 2 and index 4 of the second is question 9, the two
  // numbers looked for in the rows at the end.
  w.question1()->setCurrentIndex(2);
  w.question2()->setCurrentIndex(4);
  w.answer1()->setText(QStringLiteral("Rex"));
  w.finishButton()->click();
  EXPECT_EQ(w.status2()->text(), QStringLiteral("Please answer both questions (at most 32 characters each)."));
  // Checked before anything is cleared: the old row is still there, no account.
  EXPECT_EQ(sql(QStringLiteral("SELECT QuestionID FROM TUserPwdSecurity")), QStringLiteral("3"));
  EXPECT_EQ(sql(QStringLiteral("SELECT COUNT(*) FROM TUser")), QStringLiteral("0"));

  // The spy starts after the refused finish, so the count of 1 below belongs to the second click
  // alone.
  QSignalSpy done(&w, &Widget_DialogBase::doneRequest);
  w.answer2()->setText(QStringLiteral("Blue Car"));
  w.finishButton()->click();
  ASSERT_EQ(done.count(), 1);
  EXPECT_EQ(done.at(0).at(0).value<ResultType>(), ResultAccepted);
  // The tool joins the columns with "|": the name, type 0 for the super user, length 1 for "x",
  // and the first 15 characters of the hash, which is exactly the length of the prefix
  // "$pbkdf2-sha256$".
  EXPECT_EQ(sql(QStringLiteral("SELECT Name, Type, PwdLength, substr(Password, 1, 15) FROM TUser")),
            QStringLiteral("admin|0|1|$pbkdf2-sha256$"));
  const QStringList rows = sqlite3(db.path(), QStringLiteral("SELECT QuestionID, Answer FROM TUserPwdSecurity ORDER BY ID")).rows();
  // Two rows also mean that the old answer to question 3 was replaced and not kept beside the new
  // ones. The size must hold before rows[0] and rows[1] are read.
  ASSERT_EQ(rows.size(), 2);
  EXPECT_TRUE(rows[0].startsWith(QStringLiteral("2|$pbkdf2-sha256$")));
  EXPECT_TRUE(rows[1].startsWith(QStringLiteral("9|$pbkdf2-sha256$")));
  // The answers are stored as hashes like the password, so the typed word must not be found in
  // either row.
  EXPECT_FALSE(rows.join(QString()).contains(QStringLiteral("Rex")));
}

// Replacing the answers and inserting the account have to succeed or fail together. If the answers
// were replaced on their own, a failed registration would leave new answers without a super user.
TEST_F(AdminTest, RegistrationThatCannotBeWrittenIsReportedAndKeepsTheOldAnswers) {
  storeAnswers(db.wrap(), {{3, QStringLiteral("old")}});
  // An account already named "admin" makes the insert fail inside the transaction.
  addAccount(db.wrap(), QStringLiteral("admin"), QStringLiteral("pw"), 1);
  Widget_SuperUser_register w(nullptr, db.wrap());
  fillPasswords(w, QStringLiteral("Secret1"), QStringLiteral("Secret1"));
  w.answer1()->setText(QStringLiteral("a"));
  w.answer2()->setText(QStringLiteral("b"));
  QSignalSpy done(&w, &Widget_DialogBase::doneRequest);
  w.finishButton()->click();
  // A failed write sends no result; the only sign of it is the text on the second page.
  EXPECT_EQ(done.count(), 0);
  EXPECT_EQ(w.status2()->text(), coreText(4433));
  EXPECT_EQ(sql(QStringLiteral("SELECT QuestionID FROM TUserPwdSecurity")), QStringLiteral("3")) << "rolled back";
  // The filter on Type is needed because the "admin" added above has type 1, so an unfiltered
  // count would be 1 even after a correct rollback.
  EXPECT_EQ(sql(QStringLiteral("SELECT COUNT(*) FROM TUser WHERE Type = 0")), QStringLiteral("0"));
}

// Runs as the prepared answer to the modal dialog, while QVSuperUserSetup::run() is still waiting
// for it. The click on finish at the end lets run() return. The function must return void, because
// ASSERT_TRUE leaves it with a plain return.
void registerThrough(QDialog* frame, bool loginNow) {
  auto* w = frame->findChild<Widget_SuperUser_register*>();
  ASSERT_TRUE(w);
  // Set before finishing, since this box decides whether run() ends with LoggedIn or with
  // Registered.
  w->loginAfterBox()->setChecked(loginNow);
  fillPasswords(*w, QStringLiteral("Adm1n-pw"), QStringLiteral("Adm1n-pw"));
  w->answer1()->setText(QStringLiteral("Rex"));
  w->answer2()->setText(QStringLiteral("Blue"));
  w->finishButton()->click();
}

TEST_F(AdminTest, FirstStartRegistersAndLogsInWhenAsked) {
  // Without a complete version run() answers NotNeeded even with an empty user table, as the
  // closing test below shows, so the wizard would not appear.
  CompleteVersion complete(true);
  {
    // The prepared answer lives only in this block. The second run() at the end of the test has
    // none, as it must not open a dialog at all.
    ModalAnswers answers;
    answers.answer(QStringLiteral("Dialog_Base"), [](QDialog* frame) { registerThrough(frame, true); });
    EXPECT_EQ(QVSuperUserSetup::run(services.accounts(), db.wrap()), QVSuperUserSetup::LoggedIn);
  }
  ASSERT_TRUE(Model_ServiceLocator::getCurUser());
  EXPECT_EQ(Model_ServiceLocator::getCurUser()->Name, QStringLiteral("admin"));
  // The immediate login counts like any other: LoginTimes is 1 here and stays 0 in the next test,
  // where the box is not checked.
  EXPECT_EQ(sql(QStringLiteral("SELECT LoginTimes FROM TUser WHERE Name = 'admin'")), QStringLiteral("1"));
  EXPECT_EQ(sql(QStringLiteral("SELECT Name FROM TUserForCMSLogin")), QStringLiteral("admin"));
  // The next start finds the super user and shows no wizard.
  EXPECT_EQ(QVSuperUserSetup::run(services.accounts(), db.wrap()), QVSuperUserSetup::NotNeeded);
}

TEST_F(AdminTest, FirstStartWithoutLoginLeadsToTheLoginDialog) {
  CompleteVersion complete(true);
  ModalAnswers answers;
  answers.answer(QStringLiteral("Dialog_Base"), [](QDialog* frame) { registerThrough(frame, false); });
  EXPECT_EQ(QVSuperUserSetup::run(services.accounts(), db.wrap()), QVSuperUserSetup::Registered);
  EXPECT_EQ(sql(QStringLiteral("SELECT LoginTimes FROM TUser WHERE Name = 'admin'")), QStringLiteral("0"));
  // An ordinary login with the typed password shows that the stored hash belongs to it.
  EXPECT_TRUE(services.accounts()->userlogin(QStringLiteral("admin"), QStringLiteral("Adm1n-pw"), false, false, false));
}

TEST_F(AdminTest, ClosingTheWizardCreatesNothing) {
  {
    // No answer is prepared in this block because no dialog may open, although the user table is
    // empty and there is no super user.
    CompleteVersion complete(false);
    EXPECT_EQ(QVSuperUserSetup::run(services.accounts(), db.wrap()), QVSuperUserSetup::NotNeeded);
  }
  CompleteVersion complete(true);
  ModalAnswers answers;
  answers.answer(QStringLiteral("Dialog_Base"), [](QDialog* frame) {
    static_cast<Dialog_Base*>(frame)->closeDialog();
  });
  EXPECT_EQ(QVSuperUserSetup::run(services.accounts(), db.wrap()), QVSuperUserSetup::Cancelled);
  EXPECT_EQ(sql(QStringLiteral("SELECT COUNT(*) FROM TUser")), QStringLiteral("0"));
}

// ---- Password reset ----------------------------------------------------------------------

class ResetTest : public AdminTest {
 protected:
  // The base set-up comes first because it installs the widget services. The answers are stored
  // under questions 2 and 9, and these numbers decide which questions the reset page shows.
  void SetUp() override {
    AdminTest::SetUp();
    addAccount(db.wrap(), QStringLiteral("admin"), QStringLiteral("old-pass"), 0);
    storeAnswers(db.wrap(), {{2, QStringLiteral("Rex")}, {9, QStringLiteral("Blue Car")}});
  }
  // One call is one attempt. A wrong one counts towards the back-off, so the number and order of
  // the calls in a test decide which message comes next.
  static void answer(Widget_ResetPwd& r, const QString& a1, const QString& a2) {
    r.answerField(0)->setText(a1);
    r.answerField(1)->setText(a2);
    r.nextButton()->click();
  }
};

TEST_F(ResetTest, WrongAnswersBackOffAndTheRightOnesResetThePassword) {
  Widget_ResetPwd r(nullptr, db.wrap());
  r.show();
  // The question texts start at 954 for question 0, so question 2 has text 954 + 2 = 956 and
  // question 9 has text 954 + 9 = 963.
  EXPECT_EQ(r.questionField(0)->text(), coreText(956));
  EXPECT_EQ(r.questionField(1)->text(), coreText(963));
  EXPECT_FALSE(r.questionField(0)->isEnabled());
  EXPECT_EQ(r.cancelButton()->text(), QStringLiteral("Cancel"));

  answer(r, QStringLiteral("rex"), QStringLiteral("Blue Car"));  // letter case counts
  EXPECT_EQ(r.status1()->text(), QStringLiteral("The answers are not correct."));
  answer(r, QStringLiteral("Rex"), QStringLiteral("Blue Car "));  // so does a blank
  EXPECT_EQ(r.status1()->text(), QStringLiteral("The answers are not correct."));
  EXPECT_EQ(r.answerField(0)->text(), QStringLiteral("Rex")) << "the typed answers stay";
  // This is the third wrong attempt. The first two only bring the plain message; the third starts
  // the wait of 30 seconds.
  answer(r, QStringLiteral("Rex"), QStringLiteral("Red Car"));
  EXPECT_EQ(r.status1()->text(), QStringLiteral("Too many wrong attempts. Try again in 30 seconds."));
  // The count is in the settings file, so a restart keeps it.
  QVAppSettings::instance()->sync();
  QSettings file(QVAppSettings::instance()->fileName(), QSettings::IniFormat);
  EXPECT_EQ(file.value(QStringLiteral("Security/resetFailures")).toInt(), 3);

  // An attempt during the wait is turned away whatever the answers are, and it does not lengthen
  // the wait: after 20 more seconds the page reports 30 - 20 = 10.
  answer(r, QStringLiteral("Rex"), QStringLiteral("Blue Car"));
  EXPECT_EQ(r.stack()->currentIndex(), 0) << "right answers wait for the back-off too";
  EXPECT_EQ(r.status1()->text(), QStringLiteral("Too many wrong attempts. Try again in 30 seconds."));
  clock.advanceSeconds(20);
  answer(r, QStringLiteral("Rex"), QStringLiteral("Blue Car"));
  EXPECT_EQ(r.status1()->text(), QStringLiteral("Too many wrong attempts. Try again in 10 seconds."));
  // 20 + 11 = 31 seconds have now passed, which is more than the 30 of the wait.
  clock.advanceSeconds(11);
  answer(r, QStringLiteral("Rex"), QStringLiteral("Blue Car"));
  ASSERT_EQ(r.stack()->currentIndex(), 1);
  // Success removes the key from the settings instead of setting it to 0.
  EXPECT_FALSE(QSettings(QVAppSettings::instance()->fileName(), QSettings::IniFormat)
                   .contains(QStringLiteral("Security/resetFailures")));

  QSignalSpy done(&r, &Widget_DialogBase::doneRequest);
  r.passwordField()->setText(QStringLiteral("New-pass9"));
  r.confirmField()->setText(QStringLiteral("New-pass8"));
  r.finishButton()->click();
  EXPECT_EQ(r.status2()->text(), QStringLiteral("The two passwords are empty or differ."));
  // The bars rate the password field, not the confirmation. "New-pass9" has nine characters with
  // capitals, small letters, a digit and a hyphen, which is the highest level, so even the last
  // bar has colour 3.
  EXPECT_EQ(r.strength()->bar(2)->styleSheet(), Widget_CipherStrength::barStyle(3));
  r.confirmField()->setText(QStringLiteral("New-pass9"));
  r.finishButton()->click();
  ASSERT_EQ(done.count(), 1);
  EXPECT_EQ(done.at(0).at(0).value<ResultType>(), ResultAccepted);
  // The reset updates the length along with the password: "New-pass9" has 9 characters.
  EXPECT_EQ(sql(QStringLiteral("SELECT PwdLength FROM TUser WHERE Name = 'admin'")), QStringLiteral("9"));
  EXPECT_FALSE(services.accounts()->userlogin(QStringLiteral("admin"), QStringLiteral("old-pass"), false, false, false));
  EXPECT_TRUE(services.accounts()->userlogin(QStringLiteral("admin"), QStringLiteral("New-pass9"), false, false, false));

  // The answers still serve a further reset.
  Widget_ResetPwd again(nullptr, db.wrap());
  answer(again, QStringLiteral("Rex"), QStringLiteral("Blue Car"));
  EXPECT_EQ(again.stack()->currentIndex(), 1);
}

TEST_F(ResetTest, BackOffDoublesAndCancelEndsWithMinusOne) {
  Widget_ResetPwd r(nullptr, db.wrap());
  for (int i = 0; i < 3; ++i) answer(r, QStringLiteral("x"), QStringLiteral("y"));
  // Exactly 30 seconds are enough. The fourth attempt is checked again, and being wrong it doubles
  // the wait from 30 to 60 seconds.
  clock.advanceSeconds(30);
  answer(r, QStringLiteral("x"), QStringLiteral("y"));
  EXPECT_EQ(r.status1()->text(), QStringLiteral("Too many wrong attempts. Try again in 60 seconds."));
  QSignalSpy done(&r, &Widget_DialogBase::doneRequest);
  r.cancelButton()->click();
  ASSERT_EQ(done.count(), 1);
  EXPECT_EQ(done.at(0).at(0).value<ResultType>(), ResultCancelled);
}

TEST_F(AdminTest, ResetWithoutStoredAnswersRefuses) {
  addAccount(db.wrap(), QStringLiteral("admin"), QStringLiteral("old-pass"), 0);
  // Only one of the two answers is stored, which the page treats as having none to check against.
  // It says so as soon as it is built, before a click.
  storeAnswers(db.wrap(), {{2, QStringLiteral("Rex")}});
  Widget_ResetPwd r(nullptr, db.wrap());
  EXPECT_EQ(r.status1()->text(), coreText(4432));
  EXPECT_FALSE(r.nextButton()->isEnabled());
  // click() does nothing on a disabled button, so the page cannot be passed this way either.
  r.nextButton()->click();
  EXPECT_EQ(r.stack()->currentIndex(), 0);
}

// ---- Lock bar ----------------------------------------------------------------------------

// A window as the window shell builds it: the title bar and the lock bar in
// one stacked widget above the page; locking follows the main window.
class ShellWindow : public QWidget {
 public:
  explicit ShellWindow(bool main) {
    m_stack = new QStackedWidget(this);
    m_title = new QLabel(QStringLiteral("title"), m_stack);
    m_lock = new Widget_Account_Lock(m_stack);
    m_stack->addWidget(m_title);
    m_stack->addWidget(m_lock);
    m_page = new QWidget(this);
    // A window that is not the main one shows no password field, so it can be released only
    // through the window it follows.
    if (!main) m_lock->ShowPicOnly();
    QObject::connect(m_lock, &Widget_Account_Lock::UnlockApp, this, [this] { unlock(); });
    resize(800, 600);
  }
  void follow(ShellWindow& main) { m_leader = &main; }
  // Empties the field before the bar is shown, then disables the page and does the same in the
  // followers. The call recurses through m_followers, so two windows must never follow each other.
  void lock() {
    m_lock->ClearPwd();
    m_stack->setCurrentWidget(m_lock);
    m_page->setEnabled(false);
    for (ShellWindow* w : m_followers) w->lock();
  }
  // Reached from the bar's UnlockApp signal or from the window being followed. The password field
  // is left as it is, since the next lock() clears it.
  void unlock() {
    m_stack->setCurrentWidget(m_title);
    m_page->setEnabled(true);
    for (ShellWindow* w : m_followers) w->unlock();
  }
  // Both halves must hold: a bar in front of a page that still takes input would not count as
  // locked.
  bool locked() const { return m_stack->currentWidget() == m_lock && !m_page->isEnabled(); }
  Widget_Account_Lock* bar() const { return m_lock; }
  // Plain pointers without ownership. A follower has to exist as long as lock() or unlock() may be
  // called on this window.
  QList<ShellWindow*> m_followers;

 private:
  ShellWindow* m_leader = nullptr;
  QStackedWidget* m_stack;
  QLabel* m_title;
  Widget_Account_Lock* m_lock;
  QWidget* m_page;
};

class LockTest : public AdminTest {
 protected:
  void SetUp() override {
    AdminTest::SetUp();
    addAccount(db.wrap(), QStringLiteral("op"), QStringLiteral("Op-pass1"), 1);
    services.accounts()->InitData();
    // The lock bar checks the password of the user who is logged in, so a login is a precondition
    // of these tests. If this assertion fails in SetUp(), the test body is not run.
    ASSERT_TRUE(services.accounts()->userlogin(QStringLiteral("op"), QStringLiteral("Op-pass1"), false, false, false));
    // The link goes one way: locking or unlocking main carries torn along, but not the reverse.
    main.m_followers << &torn;
    main.show();
    torn.show();
  }
  // Offers the two ways to submit, the Return key in the field and the button, so that a test can
  // show that both lead to the same check.
  static void type(Widget_Account_Lock* bar, const QString& text, bool withReturn) {
    bar->passwordField()->setText(text);
    if (withReturn)
      QTest::keyClick(bar->passwordField(), Qt::Key_Return);
    else
      bar->loginButton()->click();
  }

  ShellWindow main{true};
  ShellWindow torn{false};
  LockLogScope lockLog;
};

TEST_F(LockTest, BothWindowsLockAndOnlyTheRightPasswordUnlocks) {
  main.lock();
  EXPECT_TRUE(main.locked());
  EXPECT_TRUE(torn.locked());
  // isHidden() tells whether the field itself was hidden, independent of whether its parents are
  // on screen. isVisible() would mix the two.
  EXPECT_TRUE(torn.bar()->passwordField()->isHidden()) << "a torn-off window shows only the picture";
  EXPECT_FALSE(main.bar()->passwordField()->isHidden());
  EXPECT_EQ(main.bar()->loginButton()->text(), QStringLiteral("Unlock"));
  EXPECT_EQ(main.bar()->passwordField()->echoMode(), QLineEdit::Password);

  type(main.bar(), QStringLiteral("op-pass1"), false);  // letter case counts
  EXPECT_EQ(main.bar()->lastTip(), QStringLiteral("Wrong password"));
  EXPECT_TRUE(main.locked());
  EXPECT_EQ(main.bar()->passwordField()->text(), QStringLiteral("op-pass1")) << "the field keeps its text";
  // A refused password leaves no entry in the log.
  EXPECT_TRUE(lockLog.log().events.isEmpty());

  type(main.bar(), QStringLiteral("Op-pass1"), true);  // Return unlocks as the button does
  EXPECT_FALSE(main.locked());
  EXPECT_FALSE(torn.locked());
  // Two windows were released, but there is a single entry: it comes from the bar that took the
  // password, not from each window.
  EXPECT_EQ(lockLog.log().events, QStringList{QStringLiteral("unlock")});

  main.bar()->passwordField()->setText(QStringLiteral("left over"));
  main.lock();
  EXPECT_TRUE(main.bar()->passwordField()->text().isEmpty()) << "each lock empties the field";
}

TEST_F(LockTest, WrongPasswordsBackOffAcrossARestart) {
  main.lock();
  // Two wrong entries bring only the plain message; the third below starts the wait, as on the
  // reset page.
  for (int i = 0; i < 2; ++i) type(main.bar(), QStringLiteral("guess"), false);
  EXPECT_EQ(main.bar()->lastTip(), QStringLiteral("Wrong password"));
  type(main.bar(), QStringLiteral("guess"), false);
  EXPECT_EQ(main.bar()->lastTip(), QStringLiteral("Too many wrong attempts. Try again in 30 seconds."));
  // A bar made anew (as after a restart) still waits.
  Widget_Account_Lock fresh;
  // The right password is used on purpose: only the wait can hold it back, and the new bar knows
  // of the wait only if the count is kept outside the bar.
  fresh.passwordField()->setText(QStringLiteral("Op-pass1"));
  QSignalSpy unlocked(&fresh, &Widget_Account_Lock::UnlockApp);
  fresh.loginButton()->click();
  EXPECT_EQ(unlocked.count(), 0);
  clock.advanceSeconds(30);
  // Typed into the bar of main, because only that bar's signal is connected to a window; the new
  // bar would unlock nothing here.
  type(main.bar(), QStringLiteral("Op-pass1"), false);
  EXPECT_FALSE(main.locked());
  EXPECT_FALSE(torn.locked());
}

TEST_F(LockTest, DeviceLoginModeUnlocksWithTheDevicePasswordAndLogsNothing) {
  ScopedLoginMode deviceMode(1);
  DeviceIteminfo* device = Model_ServiceLocator::getDevForDevLogin();
  ASSERT_TRUE(device);
  // The device object is shared and outlives the test, so its password is put back at the end. The
  // EXPECT checks in between do not leave the function, so the last line is reached even if one of
  // them fails.
  const QString before = device->m_password;
  device->m_password = QStringLiteral("dev-Pass");
  main.lock();
  type(main.bar(), QStringLiteral("Op-pass1"), false);
  EXPECT_TRUE(main.locked()) << "the account's password is not the device's";
  type(main.bar(), QStringLiteral("dev-Pass"), false);
  EXPECT_FALSE(main.locked());
  // The unlock succeeded, yet nothing was logged, unlike the unlock with an account's password.
  EXPECT_TRUE(lockLog.log().events.isEmpty());
  device->m_password = before;
}

TEST_F(LockTest, DraggingTheBarAsksToMoveTheWindow) {
  Widget_Account_Lock bar;
  bar.resize(316, 43);
  bar.show();
  QSignalSpy moves(&bar, &Widget_Account_Lock::moveWindowRequest);
  QTest::mousePress(&bar, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
  // Built by hand to state that the left button is held during the move, which is what makes it a
  // drag.
  QMouseEvent move(QEvent::MouseMove, QPointF(25, 15), bar.mapToGlobal(QPoint(25, 15)), Qt::NoButton, Qt::LeftButton,
                   Qt::NoModifier);
  QApplication::sendEvent(&bar, &move);
  QTest::mouseRelease(&bar, Qt::LeftButton, Qt::NoModifier, QPoint(25, 15));
  // The same kind of event without a held button, sent after the release. It must not add a
  // request.
  QMouseEvent after(QEvent::MouseMove, QPointF(40, 40), bar.mapToGlobal(QPoint(40, 40)), Qt::NoButton, Qt::NoButton,
                    Qt::NoModifier);
  QApplication::sendEvent(&bar, &after);
  ASSERT_EQ(moves.count(), 1);
  // The request carries the distance from the point of the press: (25, 15) - (5, 5) = (20, 10).
  EXPECT_EQ(moves.at(0).at(0).toPoint(), QPoint(20, 10));
}

}  // namespace
}  // namespace qvtest
