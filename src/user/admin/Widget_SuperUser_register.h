// The first-run registration wizard: page 1 takes the administrator's
// password twice (with the strength bars, which only advise), page 2 two
// security questions and their answers. Finish checks every entry first and
// then writes the answers and the account "admin" in one transaction; only a
// written registration ends the dialog (result 1). Passwords and answers are
// kept as salted hashes; the typed password stays in memory only for the
// log-in-after choice and is wiped with the wizard.
#pragma once

#include <QString>

#include "user/admin/SecurityAnswer.h"
#include "widgets/Widget_DialogBase.h"

class DataBaseWrap;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class QVXPComboBox;
class Widget_CipherStrength;
class Widget_Register_Wizard;

class Widget_SuperUser_register : public Widget_DialogBase {
  Q_OBJECT

 public:
  // db null: the process-wide database.
  explicit Widget_SuperUser_register(QWidget* parent = nullptr, DataBaseWrap* db = nullptr);
  ~Widget_SuperUser_register() override;

  void Init();

  // The password's hash (empty before a successful Next).
  QString getPassword() const { return m_password; }
  bool getLoginStatus() const;
  int getPwdLehgth() const { return m_pwdLength; }
  // The typed password of the last successful Next, for the log-in-after
  // choice only; cleared by the call.
  QString takeTypedPassword();
  // The account's row id once Finish wrote it (0 before).
  qint64 registeredId() const { return m_registeredId; }

  QStackedWidget* stack() const { return m_stack; }
  QLineEdit* passwordField() const { return m_pEdtPwd; }
  QLineEdit* confirmField() const { return m_pEdtPwdConfirm; }
  QCheckBox* loginAfterBox() const { return m_pChkLoginLater; }
  QLabel* status1() const { return m_pLabSta1; }
  QLabel* status2() const { return m_pLabSta2; }
  QPushButton* nextButton() const { return m_pBtnNext; }
  QPushButton* finishButton() const { return m_pBtnFinish; }
  QVXPComboBox* question1() const { return m_pComQ1; }
  QVXPComboBox* question2() const { return m_pComQ2; }
  QLineEdit* answer1() const { return m_pEdtAnswer1; }
  QLineEdit* answer2() const { return m_pEdtAnswer2; }
  Widget_CipherStrength* strength() const { return m_strength; }
  Widget_Register_Wizard* stepBar(int page) const { return page == 0 ? m_pWidgetWizard : m_pWidgetWizard2; }

 public slots:
  void onBtnNextClicked();
  void onBtnFinishClicked();

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void buildPage1();
  void buildPage2();

  DataBaseWrap* m_db;
  QStackedWidget* m_stack;
  Widget_Register_Wizard* m_pWidgetWizard = nullptr;
  Widget_Register_Wizard* m_pWidgetWizard2 = nullptr;
  QLabel* m_pLabPic = nullptr;
  QLabel* m_pLabPic2 = nullptr;
  QLabel* m_pLabInfo = nullptr;
  QLabel* m_pLabInfo2 = nullptr;
  QLabel* m_pLabPwd = nullptr;
  QLabel* m_pLabPwdStr = nullptr;
  QLabel* m_pLabPwdConfirm = nullptr;
  QLabel* m_pLabQ1 = nullptr;
  QLabel* m_pLabQ2 = nullptr;
  QLabel* m_pLabAsw1 = nullptr;
  QLabel* m_pLabAsw2 = nullptr;
  QLineEdit* m_pEdtPwd = nullptr;
  QLineEdit* m_pEdtPwdConfirm = nullptr;
  QLineEdit* m_pEdtAnswer1 = nullptr;
  QLineEdit* m_pEdtAnswer2 = nullptr;
  Widget_CipherStrength* m_strength = nullptr;
  QCheckBox* m_pChkLoginLater = nullptr;
  QLabel* m_pLabSta1 = nullptr;
  QLabel* m_pLabSta2 = nullptr;
  QPushButton* m_pBtnNext = nullptr;
  QPushButton* m_pBtnFinish = nullptr;
  QVXPComboBox* m_pComQ1 = nullptr;
  QVXPComboBox* m_pComQ2 = nullptr;

  QString m_password;
  QString m_typedPassword;
  int m_pwdLength = 0;
  qint64 m_registeredId = 0;
};
