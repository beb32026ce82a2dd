// The dialog body that adds a sub-user or edits an account: name, password,
// the base rights and the eight rights per channel, picked one right at a
// time on the group tree. The stored password is never shown: in edit mode
// empty password fields keep it. Every input is checked before anything is
// written; the account and its rights are then written in one transaction,
// and a failed write keeps the dialog open with the failure shown.
#pragma once

#include <memory>

#include "user/rights/QVChannelRight.h"
#include "widgets/Widget_DialogBase.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class QVChannelRightDelega;
class QVChannelRightTreeApi;
class QVUser;
class QVXPComboBox;
class QvTreeView;
class Widget_CipherStrength;
class qvTreeModelProxy;

class Widget_Account_Add : public Widget_DialogBase {
  Q_OBJECT

 public:
  // user null (add mode): a new sub-user with every base right. Edit mode:
  // the model's record of that row, changed only once the write succeeded.
  Widget_Account_Add(bool isAdd, QVUser* user, int row, QWidget* parent = nullptr);
  ~Widget_Account_Add() override;

  // Checks every field; on success the edited copy of the account holds them.
  bool checkInput();
  // The rights map and the tree's marks of the current right.
  void SetChannelRights();
  void CheckChannelRights();

  const QVChannelRights& rights() const { return m_rights; }
  int currentRight() const { return m_curRight; }
  QLineEdit* nameField() const { return m_pEdtUserName; }
  QLineEdit* currentPasswordField() const { return m_pEdtCurPwd; }
  QLineEdit* newPasswordField() const { return m_pEdtNewPwd; }
  QLineEdit* confirmField() const { return m_pEdtConfirm; }
  QLabel* tipsLabel() const { return m_pLabTips; }
  QCheckBox* selectAllBox() const { return m_pChkAll; }
  QListWidget* rightsList() const { return m_pListRights; }
  QvTreeView* tree() const { return m_pTreeGroup; }
  QPushButton* okButton() const { return m_pBtnOk; }
  QPushButton* defaultButton() const { return m_pBtnDefault; }

 public slots:
  void OnBtnOk();
  void OnBtnDefault();
  void OnRoleComChanged();
  void OnListItemChanged(QListWidgetItem* cur, QListWidgetItem* pre);
  void OnChkAllClicked(bool bCheck);
  void OnChkRight(bool);
  // A shown input error follows the fields: cleared once they are valid,
  // or replaced by the error they show now.
  void OnInputEdited();

 private:
  // The first input error of the fields (empty when none). The current
  // password is verified only when verifyCurrent is set; otherwise a refusal
  // of it stands until that field is edited.
  QString inputError(bool verifyCurrent);
  void buildForm();
  void Init();
  void CreatConnection();
  void setBaseBoxes(bool on);
  void applySelectAllRule();
  QVChannelRight* recordFor(quint64 channelId);

  bool m_isAdd;
  int m_row;
  QVUser* m_account;                  // the model's record (edit) or m_newAccount
  std::unique_ptr<QVUser> m_newAccount;
  std::unique_ptr<QVUser> m_edited;   // what checkInput accepted
  bool m_ownAccount = false;          // rights read-only
  bool m_curPwdRefused = false;       // the current password was refused and not edited since
  int m_curRight = 0;
  QVChannelRights m_rights;
  QVChannelRightTreeApi* m_treeMarks;
  qvTreeModelProxy* m_proxy = nullptr;
  QVChannelRightDelega* m_delegate = nullptr;

  QVXPComboBox* m_pComRole;
  QLineEdit* m_pEdtUserName;
  QLabel* m_pLabCurPwd;
  QLineEdit* m_pEdtCurPwd;
  QLabel* m_pLabNewPwd;
  QLineEdit* m_pEdtNewPwd;
  Widget_CipherStrength* m_pWidgetCipherStrength;
  QLineEdit* m_pEdtConfirm;
  QLabel* m_pLabTips;
  QCheckBox* m_pChkAll;
  QCheckBox* m_pChkLogOP;
  QCheckBox* m_pChkFaceOP;
  QCheckBox* m_pChkAlarmConfig;
  QCheckBox* m_pChkEmapOP;
  QCheckBox* m_pChkRecordOP;
  QListWidget* m_pListRights;
  QvTreeView* m_pTreeGroup;
  QPushButton* m_pBtnDefault;
  QPushButton* m_pBtnOk;
};
