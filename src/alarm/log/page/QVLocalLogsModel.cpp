/*
 * Shows one page of log records as a flat table and owns those records. It works in two ways, told
 * apart by m_paged: either m_logs holds the whole result and m_pageLogs points to some of the same
 * records, or m_pageLogs alone holds a page that was fetched. After setLogs() the table is empty
 * until onePageLogs() picks a page. Headings and cells both follow columns(), so the two stay in
 * step as long as updateHeaderData() is what changes the kind.
 */
#include "alarm/log/page/QVLocalLogsModel.h"

#include "alarm/log/QVLogBaseClass.h"
#include "core/services/QVTextSource.h"

namespace {

constexpr int kNumberHeader = 157;
constexpr int kGroupHeader = 489;
constexpr int kChannelHeader = 490;
constexpr int kDeviceHeader = 491;
constexpr int kTypeHeader = 492;
constexpr int kTimeHeader = 493;
constexpr int kDetailsHeader = 494;
constexpr int kSystemKind = 2;

}  // namespace

QVLocalLogsModel::QVLocalLogsModel(QObject* parent) : QAbstractTableModel(parent) { updateHeaderData(0, true); }

QVLocalLogsModel::~QVLocalLogsModel() { freeRecords(); }

// Unless paged, the page's pointers are also in m_logs, and deleting both lists would free records
// twice. Callers must therefore run this before they change m_paged.
void QVLocalLogsModel::freeRecords() {
  if (m_paged) qDeleteAll(m_pageLogs);
  qDeleteAll(m_logs);
  m_logs.clear();
  m_pageLogs.clear();
}

// Takes over the records; pointers given out earlier by getLogForIndex() are no longer valid
// afterwards.
void QVLocalLogsModel::setLogs(QList<QVLogBaseClass*> logs) {
  beginResetModel();
  freeRecords();
  m_paged = false;
  m_logs = std::move(logs);
  m_total = m_logs.size();
  m_pageOffset = 0;
  m_shownPage = 1;
  endResetModel();
}

void QVLocalLogsModel::resetLogModel(QList<QVLogBaseClass*> logs) { setLogs(std::move(logs)); }

void QVLocalLogsModel::setPageLogs(int total, int offset, QList<QVLogBaseClass*> pageLogs) {
  beginResetModel();
  freeRecords();
  m_paged = true;
  m_total = qMax(0, total);
  m_pageOffset = qMax(0, offset);
  // The model owns what it is given, so records beyond one page are deleted and not just dropped.
  m_pageLogs = std::move(pageLogs);
  while (m_pageLogs.size() > kPageSize) delete m_pageLogs.takeLast();
  m_shownPage = m_pageOffset / kPageSize + 1;
  endResetModel();
}

bool QVLocalLogsModel::onePageLogs(int page) {
  if (m_paged) {
    // Only the fetched page is at hand; false tells the caller that another one has to be supplied
    // through setPageLogs().
    if (page != m_pageOffset / kPageSize + 1) return false;
    beginResetModel();
    m_shownPage = page;
    endResetModel();
    return true;
  }
  beginResetModel();
  // Page 1 starts at record 0 and page 3 at twice kPageSize; numbers below 1 count as page 1. A
  // page past the end shows no rows.
  const int from = kPageSize * (qMax(1, page) - 1);
  m_pageLogs = from < m_logs.size() ? m_logs.mid(from, kPageSize) : QList<QVLogBaseClass*>();
  m_shownPage = qMax(1, page);
  endResetModel();
  return true;
}

// The index counts through the whole result, not the page: with a page offset of 200, index 203 is
// the fourth record held. The model keeps ownership of what it returns.
QVLogBaseClass* QVLocalLogsModel::getLogForIndex(int index) const {
  if (!m_paged) return index >= 0 && index < m_logs.size() ? m_logs.at(index) : nullptr;
  const int at = index - m_pageOffset;
  return at >= 0 && at < m_pageLogs.size() ? m_pageLogs.at(at) : nullptr;
}

QList<QVLocalLogsModel::Column> QVLocalLogsModel::columns() const {
  if (!m_isLocal)
    return {Column::Number, Column::Device, Column::Channel, Column::Type, Column::Time, Column::Details};
  if (m_logKind == kSystemKind) return {Column::Number, Column::Type, Column::Time, Column::Details};
  return {Column::Number, Column::Group, Column::Channel, Column::Type, Column::Time, Column::Details};
}

void QVLocalLogsModel::updateHeaderData(int kind, bool local) {
  m_isLocal = local;
  // The kind matters for local logs only, so the last local one is kept while a device's log is
  // shown.
  if (local) m_logKind = kind;
  m_headers.clear();
  for (Column column : columns()) {
    switch (column) {
      case Column::Number: m_headers << coreText(kNumberHeader); break;
      case Column::Group: m_headers << coreText(kGroupHeader); break;
      case Column::Device: m_headers << coreText(kDeviceHeader); break;
      case Column::Channel: m_headers << coreText(kChannelHeader); break;
      case Column::Type: m_headers << coreText(kTypeHeader); break;
      case Column::Time: m_headers << coreText(kTimeHeader); break;
      case Column::Details: m_headers << coreText(kDetailsHeader); break;
    }
  }
}

int QVLocalLogsModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : m_pageLogs.size(); }

int QVLocalLogsModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : m_headers.size(); }

QModelIndex QVLocalLogsModel::index(int row, int column, const QModelIndex& parent) const {
  if (parent.isValid() || row < 0 || row >= m_pageLogs.size() || column < 0 || column >= m_headers.size())
    return QModelIndex();
  // The index carries the record's pointer, which is valid only until the next call that frees the
  // records.
  return createIndex(row, column, m_pageLogs.at(row));
}

QVariant QVLocalLogsModel::data(const QModelIndex& index, int role) const {
  if (role != Qt::DisplayRole || !index.isValid() || index.row() >= m_pageLogs.size()) return QVariant();
  const QList<Column> shown = columns();
  if (index.column() >= shown.size() || index.column() >= m_headers.size()) return QVariant();
  const QVLogBaseClass* r = m_pageLogs.at(index.row());
  switch (shown.at(index.column())) {
    // Numbers start again at 1 on each page.
    case Column::Number: return index.row() + 1;
    case Column::Group: return r->m_groupName;
    case Column::Device: return r->m_deviceName;
    case Column::Channel: return r->m_channelName;
    case Column::Type: return r->m_typeText;
    case Column::Time: return r->m_happenTime;
    case Column::Details: return r->m_contentText;
  }
  return QVariant();
}

QVariant QVLocalLogsModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (role != Qt::DisplayRole || orientation != Qt::Horizontal || section < 0 || section >= m_headers.size())
    return QVariant();
  return m_headers.at(section);
}
