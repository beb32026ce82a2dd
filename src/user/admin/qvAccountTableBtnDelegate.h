// The account table's delegate: the check boxes of the check column and, in
// the operations column (3), an edit and a delete button per row. A button
// acts on the mouse-up; the delete button of an account that may not be
// deleted (the super user, the own account) is drawn disabled and ignores
// the mouse.
#pragma once

#include "widgets/views/QVButtonTableDelegate.h"

class SSPushButton;

class qvAccountTableBtnDelegate : public QVButtonTableDelegate {
  Q_OBJECT

 public:
  explicit qvAccountTableBtnDelegate(int checkColumn, QObject* parent = nullptr);
  ~qvAccountTableBtnDelegate() override;

  void setDeletePushButton(int n);
  // Button i (0 edit, 1 delete) of a cell of the operations column.
  QRect buttonRect(const QRect& cell, int i) const;

  static constexpr int kOperationsColumn = 3;

 signals:
  void delChnRow(int row);
  void modifyRow(int row);

 protected:
  bool rowCheckState(const QModelIndex& index, Qt::CheckState& state) const override;
  void paintCell(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  bool cellEvent(QEvent* event, const QStyleOptionViewItem& option, const QModelIndex& index) override;

 private:
  bool buttonEvent(QEvent* event, const QStyleOptionViewItem& option, const QModelIndex& index);

  int m_btnCount = 2;
  SSPushButton* m_pDeleteButton;
  SSPushButton* m_pEditButton;
};
