// The account table of the accounts page: a check-all box in the header of
// the check column, and the edit and delete buttons of each row (delete asks
// first, a refused delete is reported) and the edit button opens the
// account dialog.
#pragma once

#include "user/admin/QVAccountTableView.h"

class AccountCheckBoxHeaderView;
class qvAccountTableBtnDelegate;

class AccountCheckBoxTableView : public QVAccountTableView {
  Q_OBJECT

 public:
  explicit AccountCheckBoxTableView(QWidget* parent = nullptr);

  void setModelAndDelegate(QAbstractItemModel* model, int checkColumn, bool flag, int value);
  AccountCheckBoxHeaderView* getHeaderView() const { return m_pHeader; }
  qvAccountTableBtnDelegate* buttons() const;

 public slots:
  void ShowCurrentChannel();
  void checkStateChange(Qt::CheckState state) override;

 private slots:
  void deleteRow(int row);
  void modifyRow(int row);

 private:
  AccountCheckBoxHeaderView* m_pHeader;
};
