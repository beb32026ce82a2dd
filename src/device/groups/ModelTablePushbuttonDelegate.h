// The channel table's delegate: the check indicator of the check column,
// the online and record icons (columns 4 and 5) and the edit button
// (column 6), painted through the style for never-shown buttons. A left
// press on the edit button presses it (and still selects the row); the
// release inside it emits ModifyChnRow with the view's row.
#pragma once

#include <QIcon>

#include "widgets/views/QVButtonTableDelegate.h"

class QPushButton;
class SSPushButton;

class ModelTablePushbuttonDelegate : public QVButtonTableDelegate {
  Q_OBJECT

 public:
  static constexpr int kOnlineColumn = 4;
  static constexpr int kRecordColumn = 5;
  static constexpr int kEditColumn = 6;

  explicit ModelTablePushbuttonDelegate(int checkColumn, QObject* parent = nullptr);
  ~ModelTablePushbuttonDelegate() override;

  // Button i of a cell of the edit column; icon rectangle of an icon cell.
  QRect buttonRect(const QRect& cell, int i) const;
  QRect iconRect(const QRect& cell) const;
  // -1 none, 0 mouse over, 1 pressed.
  int buttonState() const { return m_buttons.state(); }

  bool OperateEvent(QEvent* event, const QStyleOptionViewItem& option, const QModelIndex& index);

 signals:
  void ModifyChnRow(int row);

 protected:
  bool rowCheckState(const QModelIndex& index, Qt::CheckState& state) const override;
  void paintCell(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  bool cellEvent(QEvent* event, const QStyleOptionViewItem& option, const QModelIndex& index) override;

 private:
  void paintIcon(QPainter* painter, const QRect& cell, bool on, const QIcon& onIcon, const QIcon& offIcon) const;

  QObject* m_pParent;
  QIcon m_offlineIcon;
  QIcon m_onlineIcon;
  QIcon m_recordEmptyIcon;
  QIcon m_recordIcon;
  int m_btnCount = 1;
  QPushButton* m_pIconButton;
  SSPushButton* m_pEditButton;
  bool m_bHandled = false;
};
