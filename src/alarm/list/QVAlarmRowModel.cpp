/*
 * Serves a table view from a deque of item pointers it does not own, announcing each change of
 * rows to the view through Qt's begin and end calls. Cell contents come from the items themselves.
 * rowOf and dropUpTo depend on ids descending from row 0, an order that callers of insertOnTop and
 * reset must supply.
 */
#include "alarm/list/QVAlarmRowModel.h"

#include <algorithm>

#include "alarm/list/alarm_modelitem.h"

QVAlarmRowModel::QVAlarmRowModel(int columns, QObject* parent) : QAbstractTableModel(parent), m_columns(columns) {}

int QVAlarmRowModel::rowCount(const QModelIndex& parent) const {
  // A valid parent is a cell, and cells of a flat table have no children.
  return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
}

int QVAlarmRowModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : m_columns; }

QVariant QVAlarmRowModel::data(const QModelIndex& index, int role) const {
  const alarm_modelitem* item = index.isValid() ? itemAt(index.row()) : nullptr;
  if (!item || index.column() >= m_columns) return QVariant();
  return item->data(index.column(), role);
}

QVariant QVAlarmRowModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || section < 0 || section >= m_columns) return QVariant();
  if (role == Qt::DisplayRole) return alarm_modelitem::headerText(section);
  if (role == Qt::TextAlignmentRole) return QVariant(Qt::AlignLeft | Qt::AlignVCenter);
  return QVariant();
}

void QVAlarmRowModel::insertOnTop(const std::vector<const alarm_modelitem*>& oldestFirst) {
  // An empty insertion would announce the invalid range 0 to -1.
  if (oldestFirst.empty()) return;
  beginInsertRows(QModelIndex(), 0, static_cast<int>(oldestFirst.size()) - 1);
  // Pushing 7 and then 8 in front of rows 6, 5 gives 8, 7, 6, 5.
  for (const alarm_modelitem* item : oldestFirst) m_rows.push_front(item);
  endInsertRows();
}

void QVAlarmRowModel::trimBottom(int maxRows) {
  const int rows = static_cast<int>(m_rows.size());
  if (rows <= maxRows) return;
  // Five rows cut to three announce the removal of rows 3 to 4.
  beginRemoveRows(QModelIndex(), std::max(maxRows, 0), rows - 1);
  m_rows.resize(static_cast<size_t>(std::max(maxRows, 0)));
  endRemoveRows();
}

void QVAlarmRowModel::dropUpTo(quint64 id) {
  // Rows run from the highest id down: the ones at most id are the tail.
  const auto first = std::find_if(m_rows.begin(), m_rows.end(),
                                  [id](const alarm_modelitem* item) { return item->id() <= id; });
  // The position of the first match is the number of rows to keep: for ids 9, 8, 5, 3 and id 5 it
  // is 2. Without a match it equals the row count and nothing is removed.
  trimBottom(static_cast<int>(first - m_rows.begin()));
}

void QVAlarmRowModel::reset(std::vector<const alarm_modelitem*> newestFirst) {
  beginResetModel();
  m_rows.assign(newestFirst.begin(), newestFirst.end());
  endResetModel();
}

int QVAlarmRowModel::rowOf(quint64 id) const {
  // The comparison is reversed for descending ids. In 9, 7, 4 a search for 6 stops at 4, whose id
  // differs, so the answer is -1.
  const auto it = std::lower_bound(m_rows.begin(), m_rows.end(), id,
                                   [](const alarm_modelitem* item, quint64 wanted) { return item->id() > wanted; });
  return it != m_rows.end() && (*it)->id() == id ? static_cast<int>(it - m_rows.begin()) : -1;
}

void QVAlarmRowModel::cellChanged(quint64 id, int column) {
  // An alarm whose row has already been trimmed gives -1 and is ignored.
  const int row = rowOf(id);
  if (row < 0 || column < 0 || column >= m_columns) return;
  const QModelIndex cell = index(row, column);
  emit dataChanged(cell, cell);
}

const alarm_modelitem* QVAlarmRowModel::itemAt(int row) const {
  return row >= 0 && row < static_cast<int>(m_rows.size()) ? m_rows[static_cast<size_t>(row)] : nullptr;
}
