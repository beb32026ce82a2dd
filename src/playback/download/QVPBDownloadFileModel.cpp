/*
 * Shows an attached record list as a table. Download state and progress live in the records, while
 * the checked rows and the file paths are kept beside them by row number, so the list must not
 * gain, lose or reorder records while attached. setData() checks one row and
 * headerViewStateToTable() all of them, both setting Waiting or Unchecked. updateDownloadState()
 * then writes the later states, which data(), IsDownloadCompleted() and hasPendingRows() read
 * back.
 */
#include "playback/download/QVPBDownloadFileModel.h"

#include "core/services/QVTextSource.h"
#include "playback/download/DownloadSizes.h"

namespace {

// Marks a row without a file in m_lstFilePath; data() turns it into an invalid value, so it is not
// shown.
const QString kNoPath = QStringLiteral("null");
// The length of the date and the blank after it, so the mark lands before the hour: "2024-05-01
// DST1-08:00:00".
constexpr int kDstTextAt = 11;

QString dateTimeText(const DateTime& t, bool withMark) {
  QString text = QString::asprintf("%04d-%02d-%02d %02d:%02d:%02d", t.year, t.month, t.day, t.hour, t.minute,
                                   t.second);
  if (withMark && (t.reserved == 1 || t.reserved == 2))
    text.insert(kDstTextAt, QStringLiteral("DST%1-").arg(t.reserved));
  return text;
}

QString stateText(int state) {
  switch (state) {
    case QVPBDownloadFileModel::Unchecked:
      return coreText(835);
    case QVPBDownloadFileModel::Waiting:
      return coreText(836);
    case QVPBDownloadFileModel::Failed:
      return coreText(4680);
    // Finished and unknown states end here. Downloading does not, because data() answers it
    // without a text.
    default:
      return coreText(838);
  }
}

}  // namespace

QVPBDownloadFileModel::QVPBDownloadFileModel() : QvTableModel(nullptr) {
  // The texts follow the order of the Column enum, and their number is the column count.
  m_lstHeader = {coreText(107), coreText(267), coreText(77), coreText(248), coreText(268), coreText(1115)};
}

QVPBDownloadFileModel::~QVPBDownloadFileModel() {
  // The records outlive the model, so without this reset a later table on the same list would
  // start with old states.
  if (!m_pRecFiles) return;
  for (_recfile_info_t& record : *m_pRecFiles) {
    record.nDownloadState = Unchecked;
    record.nDownloadPercent = 0;
  }
}

void QVPBDownloadFileModel::setRecfileInfo(QList<_recfile_info_t>* list) {
  beginResetModel();
  m_pRecFiles = list;
  m_lstFilePath.clear();
  m_lstChecked.clear();
  // One placeholder per record gives m_lstFilePath the length of the list, which the path bounds
  // checks rely on. States already in the records are not touched.
  if (list)
    for (int i = 0; i < list->size(); ++i) m_lstFilePath.append(kNoPath);
  endResetModel();
}

bool QVPBDownloadFileModel::inList(int row) const { return m_pRecFiles && row >= 0 && row < m_pRecFiles->size(); }

int QVPBDownloadFileModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() || !m_pRecFiles ? 0 : m_pRecFiles->size();
}

int QVPBDownloadFileModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : m_lstHeader.size();
}

QVariant QVPBDownloadFileModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= m_lstHeader.size())
    return QVariant();
  return m_lstHeader.at(section);
}

Qt::ItemFlags QVPBDownloadFileModel::flags(const QModelIndex& index) const {
  if (!index.isValid()) return Qt::NoItemFlags;
  Qt::ItemFlags f = Qt::ItemIsSelectable | Qt::ItemIsEnabled;
  if (index.column() == CheckColumn) f |= Qt::ItemIsUserCheckable;
  return f;
}

QModelIndex QVPBDownloadFileModel::index(int row, int column, const QModelIndex& parent) const {
  if (parent.isValid() || row < 0 || row >= rowCount() || column < 0 || column >= columnCount())
    return QModelIndex();
  return createIndex(row, column);
}

QVariant QVPBDownloadFileModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid()) return QVariant();
  const int row = index.row();
  const int column = index.column();
  if (role == Qt::DisplayRole) {
    if (!inList(row)) return QVariant();
    const _recfile_info_t& r = m_pRecFiles->at(row);
    switch (column) {
      case BeginColumn:
        return dateTimeText(r.detail.begin, true);
      case EndColumn:
        return dateTimeText(r.detail.end, false);
      case SizeColumn:
        return QString::asprintf("%0.2fM", r.detail.fileSize / DownloadSizes::kBytesPerMiB);
      case StateColumn:
        // An empty text leaves the cell to the delegate's progress bar.
        if (r.nDownloadState == Downloading) return QVariant();
        return stateText(r.nDownloadState);
      default:
        return QVariant();
    }
  }
  if (role == CheckedRole) {
    if (column != CheckColumn || m_lstChecked.isEmpty()) return QVariant();
    return m_lstChecked.contains(row);
  }
  if (role == ProgressRole) {
    if (column != StateColumn || !inList(row)) return QVariant();
    const _recfile_info_t& r = m_pRecFiles->at(row);
    // Zero percent counts as no progress, so a row that has just started shows neither text nor
    // bar.
    if (r.nDownloadState == Downloading && r.nDownloadPercent > 0) return r.nDownloadPercent;
    return QVariant();
  }
  if (role == PathRole) {
    if (column != PathColumn || row < 0 || row >= m_lstFilePath.size()) return QVariant();
    const QString& path = m_lstFilePath.at(row);
    return path == kNoPath ? QVariant() : QVariant(path);
  }
  return QVariant();
}

int QVPBDownloadFileModel::headerState() const {
  // Tested before the comparison, since an empty table would otherwise compare 0 with 0 and read
  // as fully checked.
  if (m_lstChecked.isEmpty()) return 0;
  return m_lstChecked.size() == rowCount() ? 2 : 1;
}

bool QVPBDownloadFileModel::setData(const QModelIndex& index, const QVariant& value, int role) {
  if (!index.isValid() || role != CheckedRole || !inList(index.row()))
    return QvTableModel::setData(index, value, role);
  const int row = index.row();
  _recfile_info_t& r = (*m_pRecFiles)[row];
  if (value.toInt() == 2) {
    // Each row is held once, because headerState() compares the size of this list with the row
    // count.
    if (!m_lstChecked.contains(row)) m_lstChecked.append(row);
    // Checking a row makes it wait again whatever state it had, including Finished or Failed.
    r.nDownloadState = Waiting;
  } else {
    m_lstChecked.removeOne(row);
    r.nDownloadState = Unchecked;
  }
  // The check box and the state text of the row change.
  emit dataChanged(this->index(row, 0), this->index(row, columnCount() - 1));
  emit checkStateToHeaderView(headerState());
  return true;
}

void QVPBDownloadFileModel::updateHeaderView() { emit checkStateToHeaderView(headerState()); }

void QVPBDownloadFileModel::updateDownloadState(int row, int progress, int state) {
  if (!inList(row)) return;
  _recfile_info_t& r = (*m_pRecFiles)[row];
  r.nDownloadPercent = progress;
  r.nDownloadState = state;
  emit dataChanged(index(row, 0), index(row, columnCount() - 1));
}

void QVPBDownloadFileModel::updateDownloadFilePath(int row, const QString& path) {
  if (row < 0 || row >= m_lstFilePath.size()) return;
  // An empty path puts the placeholder back, which removes the path from the cell.
  m_lstFilePath[row] = path.isEmpty() ? kNoPath : path;
  emit dataChanged(index(row, PathColumn), index(row, PathColumn));
}

bool QVPBDownloadFileModel::IsDownloadCompleted() const {
  for (int row : m_lstChecked)
    if (inList(row) && m_pRecFiles->at(row).nDownloadState != Finished) return false;
  return true;
}

bool QVPBDownloadFileModel::hasPendingRows() const {
  for (int row : m_lstChecked) {
    if (!inList(row)) continue;
    const int state = m_pRecFiles->at(row).nDownloadState;
    // Failed is not pending, so after a run with a failed row both this method and
    // IsDownloadCompleted() return false.
    if (state == Waiting || state == Downloading) return true;
  }
  return false;
}

void QVPBDownloadFileModel::headerViewStateToTable(int state) {
  // Every row may change, so the whole table is reset instead of reporting rows one by one.
  beginResetModel();
  m_lstChecked.clear();
  double total = 0.0;
  const bool check = state == 2;
  if (m_pRecFiles) {
    for (int row = 0; row < m_pRecFiles->size(); ++row) {
      _recfile_info_t& r = (*m_pRecFiles)[row];
      // Applies to each record, so finished and failed rows also go back to Waiting or Unchecked;
      // their percentage is left as it is.
      r.nDownloadState = check ? Waiting : Unchecked;
      if (!check) continue;
      m_lstChecked.append(row);
      total += r.detail.fileSize / DownloadSizes::kBytesPerMiB;
    }
  }
  endResetModel();
  // Sent after the reset, when the table is consistent again. Two records of 1,048,576 and
  // 3,145,728 bytes report 4.0.
  emit updateSelectFileSizeReq(check && total > 0.0 ? total : 0.0);
}
