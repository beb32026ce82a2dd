// The rows of the alarm table: the shown alarms, newest on top, as the alarm
// panel's table view reads them. The alarm list owns the items and keeps
// this model in step: it puts each period's new alarms on top in one
// insertion, takes rows off the bottom, and redraws one cell when an
// alarm's snapshot arrives. Rows are ordered by descending alarm id, so an
// alarm's row is found by a binary search. Interface thread only.
#pragma once

#include <QAbstractTableModel>
#include <deque>
#include <vector>

class alarm_modelitem;

class QVAlarmRowModel : public QAbstractTableModel {
  Q_OBJECT

 public:
  QVAlarmRowModel(int columns, QObject* parent = nullptr);

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

  // Puts the items on top in one insertion; they come oldest first (and
  // newer than every row), so the last ends on row 0.
  void insertOnTop(const std::vector<const alarm_modelitem*>& oldestFirst);
  // Takes rows off the bottom until at most maxRows remain.
  void trimBottom(int maxRows);
  // Takes off the bottom every row of an alarm whose id is at most id (the
  // oldest alarms, about to be deleted).
  void dropUpTo(quint64 id);
  // The rows anew (newest first).
  void reset(std::vector<const alarm_modelitem*> newestFirst);
  // The row of an alarm, -1 when it has none.
  int rowOf(quint64 id) const;
  // Redraws one cell of the alarm's row, when it has one.
  void cellChanged(quint64 id, int column);
  const alarm_modelitem* itemAt(int row) const;

 private:
  int m_columns;
  std::deque<const alarm_modelitem*> m_rows;
};
