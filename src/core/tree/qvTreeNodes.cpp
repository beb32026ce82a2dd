/*
 * Implements the ownership, ordering, search and refresh that tree nodes share, and the group node
 * on top of them. Children enter through appendChild or insertChild, which call adopt, so the
 * child list, the QObject parent and the refresh connection are set up together; searchInsertPos
 * supplies the position. updateInfo runs down the subtree over those connections, and each node
 * has the group tree model redraw it. compare answers for one node alone, and the proxy combines
 * the answers up the tree.
 */
#include "core/tree/qvTreeNodes.h"

#include "core/services/Model_ServiceLocator.h"
#include "core/services/QVResourcePaths.h"
#include "core/services/QVStateIcons.h"
#include "settings/QVAppSettings.h"

namespace {

bool lightTextEdition() {
  const QVAppSettings* settings = QVAppSettings::instance();
  return settings && settings->m_lightTextEdition;
}

}  // namespace

// ---- qvItemData ----

qvItemData::qvItemData(QObject* parent) : QObject(parent) {}

void qvItemData::adopt(qvItemData* child) {
  child->setParent(this);
  connect(this, &qvItemData::infoUpdated, child, &qvItemData::updateInfo);
}

void qvItemData::appendChild(qvItemData* child) {
  m_children.append(child);
  adopt(child);
}

void qvItemData::insertChild(qvItemData* child, int position) {
  m_children.insert(position, child);
  adopt(child);
}

void qvItemData::insertChild(const QList<qvItemData*>& children) {
  m_children = children;
  for (qvItemData* child : children) adopt(child);
}

bool qvItemData::removeOne(qvItemData* child) { return m_children.removeOne(child); }

bool qvItemData::removeAt(int position) {
  if (position < 0 || position >= m_children.size()) return false;
  m_children.removeAt(position);
  return true;
}

void qvItemData::deleteAt(int position) {
  if (position < 0 || position >= m_children.size()) return;
  delete m_children.takeAt(position);
}

void qvItemData::removeLastChild() {
  if (m_children.isEmpty()) return;
  // Here the parent is cleared too, so the caller must already hold the pointer and take over
  // ownership, or the node leaks.
  m_children.last()->setParent(nullptr);
  m_children.removeLast();
}

qvItemData* qvItemData::lastChild() const { return m_children.isEmpty() ? nullptr : m_children.last(); }

qvItemData* qvItemData::childAt(int position) const {
  return position >= 0 && position < m_children.size() ? m_children.at(position) : nullptr;
}

// Group and channel IDs come from separate tables and may coincide; the first child in list order
// wins.
qvItemData* qvItemData::getChilByID(quint64 id) const {
  for (qvItemData* child : m_children) {
    if (child->m_ID == id) return child;
  }
  return nullptr;
}

int qvItemData::searchInsertPos(const qvItemData* newChild) const {
  if (m_children.isEmpty()) return 0;
  const int type = newChild->getTreeItemType();
  int otherTypes = 0;
  for (int position = 0; position < m_children.size(); ++position) {
    const qvItemData* child = m_children.at(position);
    if (child->getTreeItemType() != type) {
      ++otherTypes;
      continue;
    }
    // Equal keys do not count as before, so a newcomer goes after its equals: keys 10, 20, 30 and
    // a new 20 give position 2.
    const bool before = type == ChannelItem ? newChild->m_orderKey < child->m_orderKey
                                            : newChild->itemName() < child->itemName();
    if (before) return position;
  }
  if (m_children.last()->getTreeItemType() == type) return m_children.size();
  // The newcomer is the last of its type, and another type ends the list. With two channels and
  // then a group, a new channel gets 3 - 1 = 2, just before the group; with no sibling of its type
  // the result is 0, the front. This counts on the other types standing behind its own.
  return m_children.size() - otherTypes;
}

void qvItemData::setChildModelIndex(int position, const QModelIndex& index) {
  if (qvItemData* child = childAt(position)) child->setModelIndex(index);
}

QIcon qvItemData::icon(int /*role*/) { return QIcon(); }

QString qvItemData::color() const {
  return lightTextEdition() ? QStringLiteral("#FFFFFF") : QStringLiteral("#2d3e50");
}

bool qvItemData::compare(const QRegExp& /*expression*/, qvTreeModelProxy::rexType /*matchType*/) const {
  return true;
}

bool qvItemData::named(const QRegExp& expression) const { return itemName().indexOf(expression) != -1; }

void qvItemData::updateInfo() {
  // The subtree goes first: each child runs its own updateInfo within this emit, before this node
  // is redrawn.
  emit infoUpdated();
  updateMode();
}

void qvItemData::updateMode(QVector<int> /*roles*/) {
  if (QVTreeModelBase* tree = Model_ServiceLocator::groupTree()) tree->nodeChanged(m_modelIndex);
}

// ---- qvGroupData ----

qvGroupData::qvGroupData(QObject* parent) : qvItemData(parent) {
  m_itemType = GroupItem;
  m_icon = QIcon(pngResUrl(QStringLiteral("preview/ChannelTree")));
}

qvGroupData::~qvGroupData() {
  if (m_itemType != GroupItem) return;
  // Only its own entry: a node that never entered the map (an imported group
  // carrying another installation's ID) must not take out the group that
  // has that ID here.
  if (QVTreeModelBase* tree = Model_ServiceLocator::groupTree()) {
    // The lookup goes by m_ID, so changing m_ID while the node is in the map would leave an entry
    // pointing to a deleted node.
    auto it = tree->groupMap().find(m_ID);
    if (it != tree->groupMap().end() && it.value() == this) tree->groupMap().erase(it);
  }
}

QIcon qvGroupData::icon(int role) {
  m_icon = QVStateIcons::group(role == kOnlineIconRole ? 0 : m_status);
  return m_icon;
}

QString qvGroupData::color() const {
  return lightTextEdition() ? QStringLiteral("#FFFFFF") : QStringLiteral("#000000");
}

bool qvGroupData::compare(const QRegExp& expression, qvTreeModelProxy::rexType matchType) const {
  // A device's own group (item type 2 without a parent group) is the one
  // that a search by group name skips.
  const bool deviceGroup = m_itemType == GroupItem && m_parentID == 0;
  switch (matchType) {
    case qvTreeModelProxy::rexName:
    case qvTreeModelProxy::rexGroups:
      // False speaks for the group alone: updateCompare still keeps it when a descendant matches.
      return deviceGroup ? false : named(expression);
    case qvTreeModelProxy::rexChannels:
    case qvTreeModelProxy::rexLocalRecord:
      return !deviceGroup;
    case qvTreeModelProxy::rexAddSource:
      return deviceGroup || m_itemType != TopGroupItem;
  }
  return true;
}

void qvGroupData::setLocalPbGropData(const qvGroupData* other) {
  // The copy carries the original's ID; the identity check in the destructor keeps the original in
  // the group map when the copy is deleted.
  m_ID = other->m_ID;
  m_name = other->m_name;
  m_text2 = other->m_text2;
  m_text3 = other->m_text3;
  m_status = 0;
}

