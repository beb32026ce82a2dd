// A table view that highlights the row under the mouse: it keeps the hover
// row in its QvTableModel and repaints the row it leaves and the row it
// enters; leaving the view, or moving onto its header, clears the highlight.
#pragma once

#include <QTableView>

class QvTableModel;

class QvTableView : public QTableView {
  Q_OBJECT

 public:
  explicit QvTableView(QWidget* parent = nullptr);

  // Moves the highlight to row (-1 clears it).
  void updateRow(int row);
  int hoverRow() const { return m_hoverRow; }

 protected:
  void leaveEvent(QEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QvTableModel* tableModel() const;
  void repaintRow(int row);

  int m_hoverRow = -1;
};
