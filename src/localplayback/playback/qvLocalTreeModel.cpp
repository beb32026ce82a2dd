/*
 * Offers the groups and channels that take part in local recording as a tree with tickable
 * channels, and asks for a month search when a tick changes. setupModelData() fills it once from
 * the shared group tree, using nodes of its own, so ticks are kept on these and not on the shared
 * ones. Ticked channels are also listed in m_checked, whose size is limited by the number of
 * playback windows. Views reach nodes through the pointer in each index; index() also stores the
 * index in the node, and parent() reads it back.
 */
#include "localplayback/playback/qvLocalTreeModel.h"

#include <QColor>

#include "core/services/Model_ServiceLocator.h"
#include "core/services/QVNotice.h"
#include "core/services/QVServiceApis.h"
#include "core/services/QVTextSource.h"
#include "core/tree/QVTreeModelBase.h"
#include "core/tree/qvTreeNodes.h"
#include "settings/GlobalArg.h"

namespace {

constexpr int kTicked = Qt::Checked;
constexpr int kIconRole = 367;
constexpr int kTextTooManyChannels = 285;

bool isChannel(const qvItemData* node) { return node && node->getTreeItemType() == qvItemData::ChannelItem; }

// A channel child that takes part in local recording (it holds a strategy).
bool recordsLocally(const qvGroupData* group) {
  for (const qvItemData* child : group->children())
    if (isChannel(child) && child->m_localRecordStrategyID != -1) return true;
  return false;
}

// The limit for ticked channels. A missing or non-positive setting falls back to the default, so
// it can't block every tick.
int windowCount() {
  const int* windows = GlobalArg::supportPlayBackWnd();
  return windows && *windows > 0 ? *windows : qvLocalTreeModel::kDefaultWindows;
}

}  // namespace

// The root is never shown: it stands for the invalid index, and its children are the top-level
// groups.
qvLocalTreeModel::qvLocalTreeModel(QObject* parent) : QAbstractItemModel(parent), m_root(new qvGroupData()) {
  m_root->setTreeItemType(qvItemData::RootItem);
}

qvLocalTreeModel::~qvLocalTreeModel() = default;

void qvLocalTreeModel::setupModelData() {
  // Fills an empty tree only, so a repeated call adds no group twice.
  if (m_root->childCount() > 0) return;
  QVTreeModelBase* tree = Model_ServiceLocator::groupTree();
  if (!tree) return;
  // The group map is ordered by ID.
  for (qvGroupData* group : tree->groupMap()) {
    if (!group || group->getTreeItemType() == qvItemData::TopGroupItem) continue;
    if (recordsLocally(group)) addChildItem(group);
  }
}

void qvLocalTreeModel::addChildItem(qvGroupData* group) {
  if (!group) return;
  auto* copy = new qvGroupData(m_root.get());
  copy->setLocalPbGropData(group);
  // One recording channel brings the whole group in: its other channels are copied too, even those
  // without a strategy.
  for (qvItemData* child : group->children()) {
    if (!isChannel(child)) continue;
    auto* channel = new qvChannelData();
    channel->setLocalPbChannelData(child);
    copy->appendChild(channel);
  }
  // The row is the count before the append: with two groups present the new one gets row 2. The
  // channels are already in the copy, so views meet the group complete.
  const int row = m_root->childCount();
  beginInsertRows(QModelIndex(), row, row);
  m_root->appendChild(copy);
  endInsertRows();
}

void qvLocalTreeModel::delGroupData(quint64 id) {
  qvGroupData* copy = nullptr;
  for (qvItemData* child : m_root->children())
    if (child->m_ID == id) copy = qobject_cast<qvGroupData*>(child);
  if (!copy) return;
  // A full reset makes views drop their indexes. Groups below the removed one move up a row, and
  // the indexes stored in their nodes are renewed when index() is called again.
  beginResetModel();
  m_root->removeOne(copy);
  // A tick of a channel that goes must not stay behind in the list.
  for (qvItemData* channel : copy->children()) m_checked.removeAll(channel);
  while (copy->childCount() > 0) copy->deleteAt(0);
  delete copy;
  endResetModel();
}

qvItemData* qvLocalTreeModel::nodeOf(const QModelIndex& index) const {
  return index.isValid() ? static_cast<qvItemData*>(index.internalPointer()) : m_root.get();
}

QModelIndex qvLocalTreeModel::index(int row, int column, const QModelIndex& parent) const {
  if (!hasIndex(row, column, parent)) return QModelIndex();
  qvItemData* child = nodeOf(parent)->childAt(row);
  if (!child) return QModelIndex();
  const QModelIndex made = createIndex(row, column, child);
  // Stored for parent(). A view needs a group's index before it can ask for the channels below it,
  // so a group's stored index exists by the time a channel asks for its parent.
  child->setModelIndex(made);
  return made;
}

QModelIndex qvLocalTreeModel::parent(const QModelIndex& index) const {
  if (!index.isValid()) return QModelIndex();
  auto* above = qobject_cast<qvItemData*>(nodeOf(index)->parent());
  // Groups hang directly under the hidden root, so they report no parent.
  if (!above || above == m_root.get()) return QModelIndex();
  return above->getModelIndex();
}

int qvLocalTreeModel::rowCount(const QModelIndex& parent) const {
  // By the usual rule for tree models, only the first column has children.
  if (parent.column() > 0) return 0;
  return nodeOf(parent)->childCount();
}

int qvLocalTreeModel::columnCount(const QModelIndex&) const { return 1; }

QVariant qvLocalTreeModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid()) return QVariant();
  qvItemData* node = nodeOf(index);
  switch (role) {
    case Qt::DisplayRole:
    case Qt::ToolTipRole:
      return node->itemName();
    case Qt::DecorationRole:
      return node->icon(kIconRole);
    case Qt::ForegroundRole:
      return QColor(node->color());
    case Qt::CheckStateRole:
      // An empty value means no check box, so groups show none although flags() marks each valid
      // index as checkable.
      return isChannel(node) ? QVariant(int(node->m_localPlaybackMark)) : QVariant();
    default:
      return QVariant();
  }
}

bool qvLocalTreeModel::setData(const QModelIndex& index, const QVariant& value, int role) {
  if (!index.isValid()) return false;
  qvItemData* node = nodeOf(index);
  const int state = value.toInt();
  if (state == kTicked) {
    // Ticked twice, a channel is listed once: its untick must clear it.
    if (!m_checked.contains(node)) {
      // Checked before the append: with four windows, a fifth channel is refused with a notice.
      // The mark is not yet changed and no search is asked for, so the box stays unticked.
      if (m_checked.size() >= windowCount()) {
        QVNotice::show(QVNoticeType::Failure, coreText(kTextTooManyChannels));
        return false;
      }
      m_checked.append(node);
    }
    emit localPbMonthSearchReq(node, true);
  } else {
    // One removal is enough because the tick branch lists a node at most once; a node not listed
    // is no error.
    m_checked.removeOne(node);
    emit localPbMonthSearchReq(node, false);
  }
  // Set after the search signal, so a directly connected slot still sees the old mark on the node
  // and must use the signal's flag.
  node->m_localPlaybackMark = quint16(state);
  emit dataChanged(index, index);
  return QAbstractItemModel::setData(index, value, role);
}

QVariant qvLocalTreeModel::headerData(int, Qt::Orientation, int) const { return QVariant(); }

Qt::ItemFlags qvLocalTreeModel::flags(const QModelIndex& index) const {
  if (!index.isValid()) return Qt::NoItemFlags;
  return Qt::ItemIsSelectable | Qt::ItemIsUserCheckable | Qt::ItemIsEnabled;
}
