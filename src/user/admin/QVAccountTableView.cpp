/*
 * Tracks the row under the mouse and repaints only the rows whose highlight changes. Mouse moves
 * and wheel turns pass the row at the pointer to updateRow, and leaving passes -1 for no row. The
 * row is kept both here and in the accounts model.
 */
#include "user/admin/QVAccountTableView.h"

#include <QHeaderView>
#include <QMouseEvent>
#include <QWheelEvent>

#include "user/admin/qvAccountTableBtnDelegate.h"
#include "user/accounts/qvAccountTableModel.h"

QVAccountTableView::QVAccountTableView(QWidget* parent) : QVCheckTableView(parent) { initStyle(); }

void QVAccountTableView::updateRow(int row) {
  qvAccountTableModel* accounts = qvAccountTableModel::getProxySourceModel(model());
  if (row == m_hoverRow || !accounts) return;
  accounts->m_hoverRow = row;
  // Moving from row 2 to row 5 repaints both. m_hoverRow must still hold the old row here, so it
  // is assigned after the loop.
  for (int c = accounts->columnCount() - 1; c >= 0; --c) {
    if (m_hoverRow != -1) update(model()->index(m_hoverRow, c));
    if (row != -1) update(model()->index(row, c));
  }
  m_hoverRow = row;
}

void QVAccountTableView::changeCursor(Qt::CursorShape shape) {
  if (shape != m_cursorShape) {
    setCursor(shape);
    m_cursorShape = shape;
  }
  m_bHandCursor = shape == Qt::PointingHandCursor;
}

void QVAccountTableView::setModelAndDelegate(QAbstractItemModel* model, bool flag, int) {
  setModel(model);
  auto* delegate = new qvAccountTableBtnDelegate(-1, this);
  if (flag) delegate->setDeletePushButton(0);
  setItemDelegate(delegate);
}

void QVAccountTableView::leaveEvent(QEvent* event) {
  updateRow(-1);
  m_bHandCursor = false;
  QWidget::leaveEvent(event);
}

void QVAccountTableView::wheelEvent(QWheelEvent* event) {
  updateRow(rowAt(event->position().toPoint().y()));
  QVCheckTableView::wheelEvent(event);
}

void QVAccountTableView::mouseMoveEvent(QMouseEvent* event) {
  updateRow(rowAt(event->pos().y()));
  QVCheckTableView::mouseMoveEvent(event);
}

bool QVAccountTableView::eventFilter(QObject* watched, QEvent* event) {
  // Leaving through the header counts as leaving the table, so the highlight is cleared then too.
  if (watched == horizontalHeader() && event->type() == QEvent::Leave) leaveEvent(event);
  return QVCheckTableView::eventFilter(watched, event);
}
