// The device default-password change page offscreen with its English texts:
// the form's names and texts, the hidden entries, the checks of OK (empty,
// different, different only in letter case) and what it hands on.
#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include "core/services/QVTextSource.h"
#include "user/login/widget_ChangePwd.h"
#include "widgets/WidgetTestServices.h"

namespace qvtest {
namespace {

// Each test gets a fresh page, already shown, so that simulated mouse clicks reach its buttons.
// The fields and the tip start out empty in every test.
class ChangePwdPageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    installWidgetServices();
    page.show();
  }
  // Gives a null pointer when there is no label of that name, so the tests assert the result
  // before they read its text.
  QLabel* labelNamed(const char* name) { return page.findChild<QLabel*>(QLatin1String(name)); }

  widget_ChangePwd page;
};

TEST_F(ChangePwdPageTest, FormWithItsTexts) {
  EXPECT_EQ(page.size(), QSize(470, 428));
  ASSERT_TRUE(labelNamed("LabLogin"));
  // The title is compared both with its text number and with the English words, which also ties
  // number 992 to that wording.
  EXPECT_EQ(labelNamed("LabLogin")->text(), coreText(992));
  EXPECT_EQ(labelNamed("LabLogin")->text(), QStringLiteral("Change the device password"));
  ASSERT_TRUE(labelNamed("m_pLabWizard"));
  EXPECT_EQ(labelNamed("m_pLabWizard")->text(), coreText(993));
  ASSERT_TRUE(labelNamed("m_pLabNewPwd"));
  EXPECT_EQ(labelNamed("m_pLabNewPwd")->text(), coreText(911));
  ASSERT_TRUE(labelNamed("m_pLabConPwd"));
  EXPECT_EQ(labelNamed("m_pLabConPwd")->text(), coreText(912));
  EXPECT_EQ(page.tipLabel()->objectName(), QStringLiteral("LabelRedTip"));
  EXPECT_TRUE(page.tipLabel()->text().isEmpty());
  EXPECT_EQ(page.okButton()->text(), coreText(754));
  EXPECT_EQ(page.cancelButton()->text(), coreText(28));
  for (QPushButton* b : {page.okButton(), page.cancelButton()}) {
    EXPECT_EQ(b->objectName(), QStringLiteral("tablebtn"));
    EXPECT_GE(b->minimumWidth(), 96);
  }
  for (QLineEdit* f : {page.newPasswordField(), page.confirmField()}) {
    EXPECT_EQ(f->echoMode(), QLineEdit::Password) << "a password is never shown";
    EXPECT_EQ(f->minimumSize(), QSize(200, 42));
  }
  EXPECT_EQ(page.newPasswordField()->objectName(), QStringLiteral("m_pEdtNewPwd"));
  EXPECT_EQ(page.confirmField()->objectName(), QStringLiteral("m_pEdtConPwd"));
}

TEST_F(ChangePwdPageTest, OkHandsOnOnlyTwoEqualEntries) {
  // The spy covers the whole test, so its count adds up: 0 through the refused cases, 1 after the
  // accepted OK and 2 after Cancel.
  QSignalSpy changed(&page, &widget_ChangePwd::changePwd);
  struct Case {
    const char* name;
    QString first, second;
  };
  // The first case is equal but empty, so equality alone does not pass; the last shows that the
  // comparison respects letter case.
  const Case refused[] = {
      {"both empty", QString(), QString()},
      {"confirmation empty", QStringLiteral("Dev-pw1"), QString()},
      {"new password empty", QString(), QStringLiteral("Dev-pw1")},
      {"different", QStringLiteral("Dev-pw1"), QStringLiteral("Dev-pw2")},
      {"different only in letter case", QStringLiteral("Dev-pw1"), QStringLiteral("dev-PW1")},
  };
  for (const Case& c : refused) {
    SCOPED_TRACE(c.name);
    // Cleared before each case, or the message left by the previous one would satisfy the check
    // below.
    page.tipLabel()->clear();
    page.newPasswordField()->setText(c.first);
    page.confirmField()->setText(c.second);
    QTest::mouseClick(page.okButton(), Qt::LeftButton);
    EXPECT_EQ(page.tipLabel()->text(), coreText(943));
    EXPECT_EQ(changed.count(), 0);
    EXPECT_EQ(page.newPasswordField()->text(), c.first) << "the fields are kept";
    EXPECT_EQ(page.confirmField()->text(), c.second);
  }
  // No length or character rule: one character is handed on as typed, and
  // the page keeps it when it is left and shown again.
  page.newPasswordField()->setText(QStringLiteral("x"));
  page.confirmField()->setText(QStringLiteral("x"));
  QTest::mouseClick(page.okButton(), Qt::LeftButton);
  // The assertion guards the access to the first signal's argument in the next line.
  ASSERT_EQ(changed.count(), 1);
  EXPECT_EQ(changed.at(0).at(0).toString(), QStringLiteral("x"));
  page.hide();
  page.show();
  EXPECT_EQ(page.newPasswordField()->text(), QStringLiteral("x"));

  // Cancel sends the same signal as OK, but with an empty text. As OK refuses empty entries, a
  // receiver can tell the two apart by the argument alone.
  QTest::mouseClick(page.cancelButton(), Qt::LeftButton);
  ASSERT_EQ(changed.count(), 2);
  EXPECT_TRUE(changed.at(1).at(0).toString().isEmpty());
}

}  // namespace
}  // namespace qvtest
