// The channel table's view: a checkable table without grid or keyboard focus, a hover row that follows the mouse (repainting the row it
// leaves and the row it enters), and dragging a channel row out of the
// table as a "table-item-drag" (TableItemDragRecord.h) once the pressed
// mouse has moved the drag distance.
#pragma once

#include <QModelIndex>
#include <QPoint>

#include "widgets/views/QVCheckTableView.h"

class QDrag;
class qvDevTableModel;

class TableView : public QVCheckTableView {
  Q_OBJECT

 public:
  explicit TableView(QWidget* parent = nullptr);

  void initStyle();
  // row: a row of the table model (-1: none).
  void updateRow(int row);
  int hoverRow() const { return m_hoverRow; }
  // The channel table model behind the view's proxy, or null.
  qvDevTableModel* tableModel() const;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void leaveEvent(QEvent* event) override;

 private:
  // The table model's row under a viewport point, -1 for none.
  int tableRowAt(const QPoint& pos) const;
  void repaintTableRow(int row);
  void startRowDrag();

  int m_hoverRow = -1;
  bool m_pressed = false;
  QDrag* m_pDrag = nullptr;
  QModelIndex m_pressedIndex;
  QPoint m_pressPos;
};
