// The administrator's password reset: page 1 shows the two stored security
// questions and takes their answers, page 2 the new password twice (with the
// strength bars). Wrong answers count towards a back-off that survives a
// restart (QVAttemptBackoff "reset"). Ends with 1 only when the new password
// was written, -1 on Cancel.
#pragma once

#include "user/admin/SecurityAnswer.h"
#include "widgets/Widget_DialogBase.h"

class DataBaseWrap;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class Widget_CipherStrength;

class Widget_ResetPwd : public Widget_DialogBase {
  Q_OBJECT

 public:
  // db null: the process-wide database.
  explicit Widget_ResetPwd(QWidget* parent = nullptr, DataBaseWrap* db = nullptr);

  void Init();
  void CreatConnection();

  QStackedWidget* stack() const { return m_stack; }
  QLineEdit* questionField(int i) const { return i == 0 ? m_pEdtQ1 : m_pEdtQ2; }
  QLineEdit* answerField(int i) const { return i == 0 ? m_pEdtAnswer1 : m_pEdtAnswer2; }
  QLineEdit* passwordField() const { return m_pEdtPwd; }
  QLineEdit* confirmField() const { return m_pEdtPwdConfirm; }
  QLabel* status1() const { return m_Labsta1; }
  QLabel* status2() const { return m_Labsta2; }
  QPushButton* nextButton() const { return m_pBtnNext; }
  QPushButton* cancelButton() const { return m_pBtnCancel; }
  QPushButton* finishButton() const { return m_pBtnFinish; }
  Widget_CipherStrength* strength() const { return m_pStrengthwidget; }

 public slots:
  void onBtnNextClicked();
  void onBtnCancelClicked();
  void onBtnFinishClicked();

 private:
  void buildPage1();
  void buildPage2();
  bool answersUsable() const;

  DataBaseWrap* m_db;
  SecurityAnswers m_answers;
  bool m_answered = false;
  QStackedWidget* m_stack;
  QLabel* m_pLabSecurity = nullptr;
  QLabel* m_pLabQuestion1 = nullptr;
  QLabel* m_pLabQuestion2 = nullptr;
  QLabel* m_pLabAnswer1 = nullptr;
  QLabel* m_pLabAnswer2 = nullptr;
  QLineEdit* m_pEdtQ1 = nullptr;
  QLineEdit* m_pEdtQ2 = nullptr;
  QLineEdit* m_pEdtAnswer1 = nullptr;
  QLineEdit* m_pEdtAnswer2 = nullptr;
  QLabel* m_Labsta1 = nullptr;
  QPushButton* m_pBtnCancel = nullptr;
  QPushButton* m_pBtnNext = nullptr;
  QLabel* m_pLabResetPwd = nullptr;
  QLabel* m_pLabPwd = nullptr;
  QLabel* m_pLabPwdStrength = nullptr;
  QLabel* m_pLabConfirm = nullptr;
  QLineEdit* m_pEdtPwd = nullptr;
  QLineEdit* m_pEdtPwdConfirm = nullptr;
  Widget_CipherStrength* m_pStrengthwidget = nullptr;
  QLabel* m_Labsta2 = nullptr;
  QPushButton* m_pBtnFinish = nullptr;
};
