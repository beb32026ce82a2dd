// The form that asks for a new device password twice when a device login
// found the device's factory-default password. It checks only that both
// entries are equal and not empty, and hands the result to the login dialog
// (changePwd: the new password, or an empty text for Cancel). It changes
// nothing by itself. Both entries are hidden as typed.
#pragma once

#include <QString>

#include "widgets/Widget_DialogBase.h"

class QLabel;
class QLineEdit;
class QPushButton;

class widget_ChangePwd : public Widget_DialogBase {
  Q_OBJECT

 public:
  explicit widget_ChangePwd(QWidget* parent = nullptr);

  QLineEdit* newPasswordField() const { return m_pEdtNewPwd; }
  QLineEdit* confirmField() const { return m_pEdtConPwd; }
  QLabel* tipLabel() const { return m_pLabTip; }
  QPushButton* okButton() const { return m_pBtnOK; }
  QPushButton* cancelButton() const { return m_pBtnCancel; }

 signals:
  void changePwd(QString str);

 public slots:
  void onBtnOKClicked();
  void onBtnCancelClicked();

 private:
  QLineEdit* m_pEdtNewPwd;
  QLineEdit* m_pEdtConPwd;
  QLabel* m_pLabTip;
  QPushButton* m_pBtnOK;
  QPushButton* m_pBtnCancel;
  QString m_newPassword;
};
