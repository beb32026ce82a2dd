/*
 * Gives a table view an editable copy of the record paths, so that edits change only the rows
 * until saveDiskChangeState() puts them into the shared list and writes the settings file. Rows
 * and list entries are matched by position, not by folder, so their order must stay the same
 * between makeRows() and a save. SwitchPath() and UpdataDiskFreesize() bring in single values from
 * the list and leave unsaved edits alone, while reloadRows() drops them. The list's mutex is held
 * for each access to it and released before views are told.
 */
#include "localrecord/paths/qvLocalRecDiskModel.h"

#include <QMutexLocker>

#include "core/services/QVNotice.h"
#include "core/services/QVTextSource.h"
#include "localrecord/paths/QVRecordPathList.h"

qvLocalRecDiskModel::qvLocalRecDiskModel(QVRecordPathList& paths, QString iniPath, std::function<bool()> isRecording,
                                         QObject* parent)
    : QAbstractTableModel(parent), m_paths(paths), m_iniPath(std::move(iniPath)), m_isRecording(std::move(isRecording)) {
  // One caption for each Column value, 8 in enum order; headerData() looks them up by section
  // number, so a new column needs its caption at the same position.
  m_headers << QString() << coreText(107) << coreText(1115) << coreText(1116) << coreText(1117) << coreText(1118)
            << coreText(1119) << coreText(1174);
  makeRows();
}

void qvLocalRecDiskModel::makeRows() {
  m_rows.clear();
  QMutexLocker locker(&m_paths.mutex());
  for (const SavePathInfo& record : m_paths.records()) {
    // Watched folders get no row. As later code pairs row i with entry i, they have to stand
    // behind the record paths in the list.
    if (record.status == SAVE_PATH_WATCHED) continue;
    SavePathRow row;
    row.Filepath = record.Filepath;
    row.totalSize = record.totalSize;
    row.freeSize = record.freeSize;
    row.reservedSize = record.reservedSize;
    row.retainSize = record.retainSize;
    row.onRootVolume = record.onRootVolume;
    row.isCurrent = record.status == SAVE_PATH_CURRENT ? 1 : 0;
    // Both a usable and the current path show as checked; only SAVE_PATH_OFF clears the box.
    row.checkState = record.status != SAVE_PATH_OFF ? Qt::Checked : Qt::Unchecked;
    m_rows << row;
  }
}

void qvLocalRecDiskModel::reloadRows() {
  // The number of rows may change, so a full reset is needed to make views drop their old indexes.
  beginResetModel();
  makeRows();
  endResetModel();
}

int qvLocalRecDiskModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : m_rows.size(); }

int qvLocalRecDiskModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : ColumnCount; }

QVariant qvLocalRecDiskModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= m_rows.size()) return {};
  const SavePathRow& row = m_rows.at(index.row());
  switch (role) {
    case Qt::TextAlignmentRole:
      return int(Qt::AlignCenter);
    case Qt::EditRole:
      // Returned for whatever column is asked; flags() lets only ColReserve be edited, so no other
      // cell opens an editor on this value.
      return row.retainSize;
    case Qt::CheckStateRole:
      // An invalid QVariant tells the view that the cell has no check box, whereas Qt::Unchecked
      // would draw an empty one.
      return index.column() == ColCheck ? QVariant(row.checkState) : QVariant();
    case Qt::DisplayRole:
      break;
    default:
      return {};
  }
  switch (index.column()) {
    case ColNumber:
      return index.row() + 1;
    case ColPath:
      return row.Filepath;
    case ColTotal:
      return QVRecordPathList::gibText(row.totalSize);
    case ColFree:
      return QVRecordPathList::gibText(row.freeSize);
    case ColReserve:
      return row.retainSize;
    case ColState:
      // The text needs both facts, and they arrive separately: isCurrent through SwitchPath() or a
      // save, m_recording through setRecording().
      return row.isCurrent && m_recording ? coreText(1120) : QVariant();
    default:
      return {};
  }
}

QVariant qvLocalRecDiskModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= m_headers.size())
    return {};
  return m_headers.at(section);
}

Qt::ItemFlags qvLocalRecDiskModel::flags(const QModelIndex& index) const {
  if (!index.isValid()) return Qt::NoItemFlags;
  if (index.column() == ColCheck) return Qt::ItemIsSelectable | Qt::ItemIsUserCheckable | Qt::ItemIsEnabled;
  if (index.column() == ColReserve) return Qt::ItemIsSelectable | Qt::ItemIsEditable | Qt::ItemIsEnabled;
  return Qt::ItemIsSelectable | Qt::ItemIsEnabled;
}

bool qvLocalRecDiskModel::setData(const QModelIndex& index, const QVariant& value, int role) {
  if (!index.isValid() || index.row() >= m_rows.size()) return false;
  SavePathRow& row = m_rows[index.row()];
  if (role == Qt::EditRole) {
    // The row's volume kind and free size go in with the typed text; a refused text returns false,
    // and no dataChanged is sent.
    if (!QVRecordPathList::parseReserve(value.toString(), row.onRootVolume, row.freeSize, row.reservedSize,
                                        row.retainSize))
      return false;
    emit dataChanged(index.siblingAtColumn(ColReserve), index.siblingAtColumn(ColReserve));
    return true;
  }
  if (role == Qt::CheckStateRole) {
    row.checkState = value.toInt();
    emit dataChanged(index.siblingAtColumn(ColCheck), index.siblingAtColumn(ColCheck));
    analyseDataChange();
    return true;
  }
  return false;
}

void qvLocalRecDiskModel::setRowPath(int index, const QString& folder) {
  if (index < 0 || index >= m_rows.size() || folder.isEmpty()) return;
  m_rows[index].Filepath = folder;
  // The parameter hides the model's index() method, hence the explicit this.
  const QModelIndex cell = this->index(index, ColPath);
  emit dataChanged(cell, cell);
}

void qvLocalRecDiskModel::setRecording(bool recording) {
  if (m_recording == recording) return;
  m_recording = recording;
  // Without rows the last index would be row -1, so nothing is sent for an empty table.
  if (!m_rows.isEmpty()) emit dataChanged(index(0, ColState), index(m_rows.size() - 1, ColState));
}

void qvLocalRecDiskModel::analyseDataChange() {
  int checked = 0;
  for (const SavePathRow& row : m_rows)
    if (row.checkState == Qt::Checked) ++checked;
  // Zero is tested first, so an empty table reports 0 although checked equals the row count. With
  // 3 rows, 1 checked gives 1 and 3 checked give 2.
  emit checkStateToHeaderView(checked == 0 ? 0 : (checked == m_rows.size() ? 2 : 1));
}

void qvLocalRecDiskModel::updataCheck() {
  analyseDataChange();
  beginResetModel();
  endResetModel();
}

void qvLocalRecDiskModel::onCheckStateChange(int state) {
  beginResetModel();
  for (SavePathRow& row : m_rows) row.checkState = state;
  endResetModel();
}

bool qvLocalRecDiskModel::saveDiskChangeState() {
  {
    // Held from the comparison to the write, so that the current path cannot move in between. The
    // block, and the unlock() before each early return, free it before a notice is shown.
    QMutexLocker locker(&m_paths.mutex());
    QList<SavePathInfo>& records = m_paths.records();
    // The list can be longer than the table because of watched folders: 3 rows and 5 entries give
    // 3.
    const int count = qMin(m_rows.size(), int(records.size()));
    const int current = m_paths.currentIndex();
    bool currentKept = false;
    if (current >= 0 && current < count) {
      const SavePathRow& row = m_rows.at(current);
      const SavePathInfo& record = records.at(current);
      // A changed reserve counts as a changed path too, so while recording it is refused just like
      // another folder or a cleared box.
      currentKept = row.Filepath == record.Filepath && row.reservedSize == record.reservedSize &&
                    row.checkState != Qt::Unchecked;
    }
    // An empty std::function throws when called, so it is tested first. A refusal comes before any
    // entry is changed, and the rows keep their edits.
    if (current >= 0 && !currentKept && m_isRecording && m_isRecording()) {
      locker.unlock();
      QVNotice::show(QVNoticeType::Failure, coreText(1121));
      return false;
    }
    // The current path stays current while it is kept; otherwise the
    // first checked row becomes current.
    int newCurrent = currentKept ? current : -1;
    // Skipped when the current path is kept. With rows off, on, on it picks row 1; with none
    // checked newCurrent stays -1 and no path becomes current.
    for (int i = 0; i < count && newCurrent < 0; ++i)
      if (m_rows.at(i).checkState == Qt::Checked) newCurrent = i;
    for (int i = 0; i < count; ++i) {
      if (records.at(i).status == SAVE_PATH_WATCHED) break;
      SavePathRow& row = m_rows[i];
      SavePathInfo& record = records[i];
      if (row.checkState == Qt::Unchecked) {
        record.status = SAVE_PATH_OFF;
      } else {
        // A partially checked row is saved as in use and becomes fully checked.
        row.checkState = Qt::Checked;
        record.status = i == newCurrent ? SAVE_PATH_CURRENT : SAVE_PATH_USABLE;
      }
      row.isCurrent = i == newCurrent ? 1 : 0;
      record.Filepath = row.Filepath;
      record.reservedSize = row.reservedSize;
      record.retainSize = row.retainSize;
    }
    if (!m_paths.write(m_iniPath)) {
      locker.unlock();
      QVNotice::show(QVNoticeType::Failure, coreText(1124));
      return false;
    }
  }
  updataCheck();
  QVNotice::show(QVNoticeType::Success, coreText(1122));
  return true;
}

void qvLocalRecDiskModel::SwitchPath() {
  {
    QMutexLocker locker(&m_paths.mutex());
    const QList<SavePathInfo>& records = m_paths.records();
    for (int i = 0; i < m_rows.size() && i < records.size(); ++i) {
      if (records.at(i).status == SAVE_PATH_WATCHED) break;
      // Only the current mark is copied; an unsaved folder, reserve or check box stays as edited.
      m_rows[i].isCurrent = records.at(i).status == SAVE_PATH_CURRENT ? 1 : 0;
    }
  }
  updataCheck();
}

void qvLocalRecDiskModel::UpdataDiskFreesize() {
  {
    QMutexLocker locker(&m_paths.mutex());
    const QList<SavePathInfo>& records = m_paths.records();
    // Later reserve edits are checked against this new free size, as setData() passes it to
    // parseReserve().
    for (int i = 0; i < m_rows.size() && i < records.size(); ++i) m_rows[i].freeSize = records.at(i).freeSize;
  }
  beginResetModel();
  endResetModel();
}
