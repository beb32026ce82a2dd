/*
 * Follows the mouse over the table and turns a long enough press and move into a drag. Press, move
 * and release share m_pressed and m_pressPos. m_hoverRow is set only in updateRow and counts in
 * the table model's rows, not the view's, so positions are mapped on the way in and back again for
 * repainting. The wheel, leave and header handlers keep the hover row right when the mouse itself
 * sends no move over the rows.
 */
#include "device/groups/TableView.h"

#include <QApplication>
#include <QDrag>
#include <QHeaderView>
#include <QMouseEvent>
#include <QSortFilterProxyModel>
#include <QWheelEvent>

#include "core/tree/qvTreeNodes.h"
#include "device/groups/TableItemDragRecord.h"
#include "device/groups/qvDevTableModel.h"

namespace {
// The drag picture: one row's height of the view below the current row's
// top, with the hot spot near its left end.
constexpr int kDragTop = 27;
constexpr int kDragBottom = 54;
const QPoint kDragHotSpot(20, 13);
}  // namespace

TableView::TableView(QWidget* parent) : QVCheckTableView(parent) { initStyle(); }

void TableView::initStyle() {
  QVCheckTableView::initStyle();
  setFocusPolicy(Qt::NoFocus);
  setShowGrid(false);
}

qvDevTableModel* TableView::tableModel() const {
  if (auto* direct = qobject_cast<qvDevTableModel*>(model())) return direct;
  return qvDevTableModel::getProxySourceModel(model());
}

int TableView::tableRowAt(const QPoint& pos) const {
  const QModelIndex index = indexAt(pos);
  if (!index.isValid()) return -1;
  return qvDevTableModel::getSourceIndex(index).row();
}

void TableView::repaintTableRow(int row) {
  qvDevTableModel* table = tableModel();
  if (row < 0 || !table) return;
  auto* proxy = qobject_cast<QSortFilterProxyModel*>(model());
  for (int c = table->columnCount() - 1; c >= 0; --c) {
    const QModelIndex source = table->index(row, c);
    // update() needs an index of the view's own model, so a table index goes through the proxy
    // first.
    update(proxy ? proxy->mapFromSource(source) : source);
  }
}

void TableView::updateRow(int row) {
  if (row == m_hoverRow || !tableModel()) return;
  // repaintTableRow skips -1, so going from row 4 to no row repaints row 4 alone.
  repaintTableRow(m_hoverRow);
  repaintTableRow(row);
  m_hoverRow = row;
}

void TableView::mousePressEvent(QMouseEvent* event) {
  QVCheckTableView::mousePressEvent(event);
  m_pressPos = event->localPos().toPoint();
  m_pressedIndex = indexAt(m_pressPos);
  if (!m_pressedIndex.isValid()) {
    // indexAt finds no cell here, so a press on empty space drops the selection.
    clearSelection();
  } else {
    m_pressed = true;
  }
}

void TableView::mouseReleaseEvent(QMouseEvent* event) {
  m_pressedIndex = QModelIndex();
  m_pressed = false;
  QVCheckTableView::mouseReleaseEvent(event);
}

void TableView::mouseMoveEvent(QMouseEvent* event) {
  updateRow(tableRowAt(event->localPos().toPoint()));
  // A press that wanders less than the drag distance stays a click, so the
  // edit button still gets its release.
  if (m_pressed && dragEnabled() &&
      (event->localPos().toPoint() - m_pressPos).manhattanLength() >= QApplication::startDragDistance()) {
    // Cleared before the drag because exec() runs its own event loop until the drop; another drag
    // then needs a new press.
    m_pressed = false;
    startRowDrag();
    return;
  }
  QVCheckTableView::mouseMoveEvent(event);
}

void TableView::startRowDrag() {
  const QModelIndex current = currentIndex();
  qvDevTableModel* table = tableModel();
  qvItemData* node = table ? table->objectPointFromIndex(current) : nullptr;
  if (!node) return;
  delete m_pDrag;  // the former drag's data goes with it
  m_pDrag = new QDrag(this);
  m_pDrag->setMimeData(makeTableItemDragData(this, node->m_ID));
  // The row's top is a viewport coordinate, while grab() takes the view's own. Both ends of the
  // strip count: for a top of 60 it spans 87 to 114, which is 28 pixels.
  const int top = visualRect(current).top();
  m_pDrag->setPixmap(grab(QRect(QPoint(0, top + kDragTop), QPoint(width() - 1, top + kDragBottom))));
  m_pDrag->setHotSpot(kDragHotSpot);
  m_pDrag->exec(Qt::MoveAction);
  // The drag took the mouse release, so the view's own state is put back to idle here.
  setState(QAbstractItemView::NoState);
}

void TableView::wheelEvent(QWheelEvent* event) {
  // The base scrolls first; only then does the pointer lie over its new row.
  QVCheckTableView::wheelEvent(event);
  updateRow(tableRowAt(event->position().toPoint()));
}

void TableView::leaveEvent(QEvent* event) {
  updateRow(-1);
  m_pressed = false;
  QVCheckTableView::leaveEvent(event);
}

bool TableView::eventFilter(QObject* watched, QEvent* event) {
  if (watched == horizontalHeader() && event->type() == QEvent::Enter) {
    updateRow(-1);
    m_pressed = false;
  }
  return QVCheckTableView::eventFilter(watched, event);
}
