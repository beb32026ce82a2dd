// The account management page: the accounts in a table with a check column
// and per-row edit and delete buttons, an add button and a button that
// deletes every checked account at once (one transaction; the super user is
// never deleted, and a failed delete is reported).
#pragma once

#include <QPoint>

#include "widgets/Widget_DialogBase.h"

class AccountCheckBoxTableView;
class QPushButton;

class Widget_Account_Table : public Widget_DialogBase {
  Q_OBJECT

 public:
  explicit Widget_Account_Table(QWidget* parent = nullptr);

  // The centre of the table on the screen.
  QPoint getCenterPos() const;

  AccountCheckBoxTableView* table() const { return m_tableView; }
  QPushButton* addButton() const { return m_pBtnAdd; }
  QPushButton* deleteButton() const { return m_pBtnDel; }

 signals:
  void StartWaitForDialgRequest(int x, int y);

 public slots:
  void CheckUserRights();
  void OnAddBtnClicked();

 private:
  void Init();
  void CreatConnection();
  void deleteChecked();

  QPushButton* m_pBtnAdd;
  QPushButton* m_pBtnDel;
  AccountCheckBoxTableView* m_tableView;
};
