// The base of table models whose view highlights the row under the mouse:
// the view writes the hover row here, the subclass's data() reads it.
#pragma once

#include <QAbstractTableModel>

class QvTableModel : public QAbstractTableModel {
  Q_OBJECT

 public:
  explicit QvTableModel(QObject* parent = nullptr);

  int hoverRow() const { return m_hoverRow; }
  void setHoverRow(int row) { m_hoverRow = row; }

 protected:
  int m_hoverRow = -1;  // -1: none
};
