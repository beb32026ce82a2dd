// The delegate of a table whose rows carry a check box and buttons painted
// in their cells (TableCellButtons): the check box of the check column from
// the row's own mark, toggled by a left press on it; no focus frame; what a
// subclass paints over a cell and how it answers the mouse on its buttons.
#pragma once

#include <QStyledItemDelegate>

#include "widgets/views/TableCellButtons.h"

class QVButtonTableDelegate : public QStyledItemDelegate {
  Q_OBJECT

 public:
  // checkColumn -1: no check boxes.
  QVButtonTableDelegate(int checkColumn, QSize button, int spacing, QObject* parent = nullptr);

 protected:
  // The mark of the row's check box; false for a row without one.
  virtual bool rowCheckState(const QModelIndex& index, Qt::CheckState& state) const = 0;
  // Paints over the plain cell (buttons, icons).
  virtual void paintCell(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const = 0;
  // An event on a cell outside the check column of an enabled row; true
  // when the delegate took it.
  virtual bool cellEvent(QEvent* event, const QStyleOptionViewItem& option, const QModelIndex& index) = 0;

  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override;
  void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;

  int checkColumn() const { return m_checkColumn; }

  TableCellButtons m_buttons;

 private:
  int m_checkColumn;
};
