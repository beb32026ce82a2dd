/*
 * Presents a flat list of channel nodes, owned elsewhere, as table rows and reports their check
 * marks as one header state. updataChannelInfo sets the rows and watches each node, and
 * nodeDestroyed takes a row out when its node dies. Views see the rows through a sort proxy, so an
 * index from a view must be mapped back before its row is a position in m_rows. Changes to the row
 * list are wrapped in a model reset, which makes the views read everything again.
 */
#include "device/groups/qvDevTableModel.h"

#include <QCoreApplication>
#include <QMutex>
#include <QMutexLocker>

#include "core/device/DeviceIteminfo.h"
#include "core/services/Model_ServiceLocator.h"
#include "core/services/QVTextSource.h"
#include "core/tree/qvTreeNodes.h"
#include "device/groups/TableViewSortProxy.h"
#include "device/models/qvTreeModel.h"

namespace {

constexpr int kColumns = 7;

qvDevTableModel* g_model = nullptr;
// Set once the model is deleted, so a late getDevTableModel returns null instead of building
// another one during shutdown.
bool g_modelGone = false;

void deleteProcessModel() {
  delete g_model;
  g_model = nullptr;
  g_modelGone = true;
}

}  // namespace

qvDevTableModel::qvDevTableModel(QObject* parent) : QAbstractTableModel(parent) {
  // The order must follow the Column enum: the section number indexes this list, and its size is
  // the column count.
  m_labels << coreText(157) << coreText(722) << coreText(746) << coreText(723) << coreText(724) << coreText(725)
           << coreText(817);
}

qvDevTableModel::~qvDevTableModel() = default;

qvDevTableModel* qvDevTableModel::getDevTableModel() {
  static QMutex mutex;
  // The lock covers only the creation and the read of the pointer; it does not guard the model's
  // rows.
  QMutexLocker lock(&mutex);
  if (!g_model && !g_modelGone) {
    g_model = new qvDevTableModel();
    // Goes with the application object, while Qt can still free it.
    qAddPostRoutine(deleteProcessModel);
  }
  return g_model;
}

QAbstractItemModel* qvDevTableModel::getTableModel() {
  // The former proxy is gone after this call, so a view that used it has to be given the returned
  // one.
  delete m_pProxy;
  m_pProxy = new TableViewSortProxy(this);
  m_pProxy->setSourceModel(this);
  m_pProxy->setDynamicSortFilter(true);
  return m_pProxy;
}

qvDevTableModel* qvDevTableModel::getProxySourceModel(const QAbstractItemModel* proxy) {
  const auto* sorted = qobject_cast<const QSortFilterProxyModel*>(proxy);
  return sorted ? qobject_cast<qvDevTableModel*>(sorted->sourceModel()) : nullptr;
}

QModelIndex qvDevTableModel::getSourceIndex(const QModelIndex& index) {
  const auto* proxy = qobject_cast<const QSortFilterProxyModel*>(index.model());
  // An index that does not come from a proxy is taken as a source index already and returned
  // unchanged.
  if (!proxy) return index.model() ? index : QModelIndex();
  return proxy->mapToSource(index);
}

qvItemData* qvDevTableModel::objectPointFromIndex(const QModelIndex& index) const {
  if (!index.isValid()) return nullptr;
  const QModelIndex source = index.model() == this ? index : getSourceIndex(index);
  // An index of another model is refused, because its row number would pick an unrelated channel
  // here.
  if (source.model() != this) return nullptr;
  return getChnByRow(source.row());
}

QModelIndex qvDevTableModel::index(int row, int column, const QModelIndex& parent) const {
  if (parent.isValid() || row < 0 || row >= m_rows.size() || column < 0 || column >= m_labels.size())
    return QModelIndex();
  qvChannelData* channel = m_rows.at(row);
  const QModelIndex made = createIndex(row, column, channel);
  // The node is handed each index built for it, whatever the column, so it receives the cell that
  // was asked for last. The call needs a non-null channel, which updataChannelInfo ensures by
  // dropping nulls.
  channel->setTableModelIndex(made);
  return made;
}

// A cell has no children: a count for a valid parent would make every cell
// look like a parent to the views.
int qvDevTableModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : m_rows.size(); }

int qvDevTableModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : m_labels.size(); }

QVariant qvDevTableModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= m_rows.size()) return QVariant();
  const qvChannelData* channel = m_rows.at(index.row());
  if (role == Qt::TextAlignmentRole) return static_cast<int>(Qt::AlignCenter);
  if (role == Qt::DisplayRole) {
    switch (index.column()) {
      case NumberColumn:
        // Counted in this model's own order, before a proxy sorts: model row 0 gives 1, row 4
        // gives 5.
        return index.row() + 1;
      case GroupColumn:
        return channel->m_text2;
      case DeviceColumn:
        return channel->m_text3;
      case NameColumn:
        return channel->itemName();
      // The online, record and edit cells have no text; the first two give their state under
      // kOnlineRole and kRecordRole below.
      default:
        return QVariant();
    }
  }
  if (role == kOnlineRole && index.column() == OnlineColumn) return channel->m_online;
  if (role == kRecordRole && index.column() == RecordColumn) return channel->m_recordState;
  return QVariant();
}

bool qvDevTableModel::setData(const QModelIndex& index, const QVariant& value, int role) {
  if (role != Qt::CheckStateRole || !value.isValid() || !index.isValid()) return false;
  qvItemData* node = objectPointFromIndex(index);
  if (!node) return false;
  const int state = value.toInt();
  // Any other number, such as 1 for partially checked, leaves the mark as it was, though the
  // header state is still sent and the call returns true.
  if (state == Qt::Unchecked || state == Qt::Checked) node->setTableCheckState(Qt::CheckState(state));
  // The view repaints the clicked cell itself.
  analyseDataChange();
  return true;
}

QVariant qvDevTableModel::headerData(int section, Qt::Orientation, int role) const {
  if (role != Qt::DisplayRole) return QVariant();
  if (section < 0) return QString();
  return m_labels.value(section);
}

Qt::ItemFlags qvDevTableModel::flags(const QModelIndex& index) const {
  if (!index.isValid()) return Qt::NoItemFlags;
  if (index.column() == kColumns)
    return Qt::ItemIsSelectable | Qt::ItemIsDropEnabled | Qt::ItemIsUserCheckable | Qt::ItemIsEnabled;
  return Qt::ItemIsSelectable | Qt::ItemIsDragEnabled | Qt::ItemIsDropEnabled | Qt::ItemIsEnabled;
}

bool qvDevTableModel::checkDelItem(const QModelIndex&) { return true; }

// Counts the marks afresh on each call instead of keeping a running total, so rows that come or go
// cannot put it out of step. With 5 rows, 0 marks give Unchecked, 2 give PartiallyChecked and 5
// give Checked.
void qvDevTableModel::analyseDataChange() {
  int checked = 0;
  for (const qvChannelData* channel : qAsConst(m_rows))
    if (channel->getTableCheckState() == Qt::Checked) ++checked;
  Qt::CheckState state = Qt::Checked;
  if (m_rows.isEmpty() || checked == 0)
    state = Qt::Unchecked;
  else if (checked < m_rows.size())
    state = Qt::PartiallyChecked;
  emit dataChangeToheader(state);
}

// Does not emit dataChangeToheader, so a header that calls this on its own click gets no echo
// back.
void qvDevTableModel::checkStateChange(Qt::CheckState state) {
  beginResetModel();
  for (qvChannelData* channel : qAsConst(m_rows)) channel->setTableCheckState(state);
  endResetModel();
}

void qvDevTableModel::updataChannelInfo(QList<qvChannelData*> channels) {
  // The other methods use the entries of m_rows without a null test, so nulls must go before the
  // list is stored.
  channels.removeAll(nullptr);
  beginResetModel();
  m_rows = channels;
  for (qvChannelData* channel : qAsConst(m_rows)) watch(channel);
  endResetModel();
  analyseDataChange();
}

qvChannelData* qvDevTableModel::getChnByRow(int row) const {
  return row >= 0 && row < m_rows.size() ? m_rows.at(row) : nullptr;
}

// Only the row goes: the node, its check mark and the watch on it remain.
void qvDevTableModel::delChnbydev(qvChannelData* channel) {
  if (!m_rows.contains(channel)) return;
  beginResetModel();
  m_rows.removeAll(channel);
  endResetModel();
}

bool qvDevTableModel::hasChInUse() {
  m_inUseList.clear();
  for (qvChannelData* channel : qAsConst(m_rows)) {
    if (channel->getTableCheckState() != Qt::Checked) continue;
    DeviceIteminfo* dev = channel->getDevice();
    if (!dev) continue;
    bool inUse = false;
    // Passing false only asks: the flag comes back true when the channel is in use. The group
    // deletion in qvDevTreeView passes true instead, which closes the windows.
    dev->delChannel(channel->m_no, inUse);
    if (inUse) m_inUseList << channel;
  }
  return !m_inUseList.isEmpty();
}

void qvDevTableModel::deleteChannelsInfo(QObject* receiver) {
  m_delIdList.clear();
  // The IDs are gathered before the delete starts, because a dying node makes nodeDestroyed
  // replace m_rows, which must not happen under this loop.
  for (qvChannelData* channel : qAsConst(m_rows))
    if (channel->getTableCheckState() == Qt::Checked) m_delIdList << channel->m_ID;
  if (m_delIdList.isEmpty()) return;
  // The rows leave with their nodes (watch), and only once the database
  // has let the channels go; a failed delete keeps them listed.
  if (qvTreeModel* tree = Model_ServiceLocator::service<qvTreeModel>()) tree->delChannels(m_delIdList, receiver);
  // Rows whose nodes died were already taken out by nodeDestroyed; this reset changes no row and
  // only makes the views read the remaining ones again.
  beginResetModel();
  endResetModel();
  analyseDataChange();
}

// The same node comes back each time its group is shown again. Without the unique connection,
// nodeDestroyed would run once for each time it was listed.
void qvDevTableModel::watch(qvChannelData* channel) {
  connect(channel, &QObject::destroyed, this, &qvDevTableModel::nodeDestroyed, Qt::UniqueConnection);
}

void qvDevTableModel::nodeDestroyed(QObject* node) {
  // The node is half gone: compare addresses only, never call it.
  QList<qvChannelData*> kept;
  for (qvChannelData* channel : qAsConst(m_rows))
    if (static_cast<QObject*>(channel) != node) kept.append(channel);
  // Watches are not undone when the rows are replaced, so a node from an earlier list can still
  // report here. It matches no row, and the views are spared a reset.
  if (kept.size() == m_rows.size()) return;
  beginResetModel();
  m_rows = kept;
  endResetModel();
  analyseDataChange();
}
