// The table of operator accounts: a checkable table, and the row under the mouse kept in the accounts model for
// the hover highlight.
#pragma once

#include <QModelIndex>

#include "widgets/views/QVCheckTableView.h"

class QVAccountTableView : public QVCheckTableView {
  Q_OBJECT

 public:
  explicit QVAccountTableView(QWidget* parent = nullptr);

  void updateRow(int row);
  void changeCursor(Qt::CursorShape shape);
  void setModelAndDelegate(QAbstractItemModel* model, bool flag, int value);

  int hoverRow() const { return m_hoverRow; }

 signals:
  void pressHandCursorItem(QModelIndex index);

 protected:
  void leaveEvent(QEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;

  int m_hoverRow = -1;
  bool m_bHandCursor = false;
  int m_cursorShape = 0;
};
