#include "widgets/views/QvTableView.h"

#include <QHeaderView>
#include <QMouseEvent>
#include <QWheelEvent>

#include "widgets/views/QvTableModel.h"

QvTableView::QvTableView(QWidget* parent) : QTableView(parent) {
  setMouseTracking(true);
  horizontalHeader()->setMouseTracking(true);
  horizontalHeader()->installEventFilter(this);
}

QvTableModel* QvTableView::tableModel() const { return qobject_cast<QvTableModel*>(model()); }

void QvTableView::repaintRow(int row) {
  if (row < 0 || !model()) return;
  for (int c = model()->columnCount() - 1; c >= 0; --c) update(model()->index(row, c));
}

void QvTableView::updateRow(int row) {
  QvTableModel* table = tableModel();
  if (row == m_hoverRow || !table) return;
  table->setHoverRow(row);
  for (int c = table->columnCount() - 1; c >= 0; --c) {
    if (m_hoverRow >= 0) update(table->index(m_hoverRow, c));
    if (row >= 0) update(table->index(row, c));
  }
  m_hoverRow = row;
}

void QvTableView::mouseMoveEvent(QMouseEvent* event) {
  const QModelIndex index = indexAt(event->localPos().toPoint());
  if (index.row() == -1) return;  // over no row: nothing at all
  updateRow(index.row());
  QTableView::mouseMoveEvent(event);
}

void QvTableView::wheelEvent(QWheelEvent* event) {
  QAbstractScrollArea::wheelEvent(event);
  updateRow(indexAt(event->position().toPoint()).row());
}

void QvTableView::leaveEvent(QEvent* event) {
  if (QvTableModel* table = tableModel()) {
    table->setHoverRow(-1);
    repaintRow(m_hoverRow);
    m_hoverRow = -1;
  }
  QTableView::leaveEvent(event);
}

bool QvTableView::eventFilter(QObject* watched, QEvent* event) {
  if (watched == horizontalHeader() && event->type() == QEvent::Leave) leaveEvent(event);
  return QTableView::eventFilter(watched, event);
}
