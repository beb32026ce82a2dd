#include "core/tree/qvTreeModelProxy.h"

#include <QDateTime>

#include "core/CoreLog.h"
#include "core/tree/QVTreeModelBase.h"
#include "core/tree/qvTreeNodes.h"

qvTreeModelProxy::qvTreeModelProxy(bool keepGroupText, QObject* parent)
    : QSortFilterProxyModel(parent), m_expression(filterRegExp()), m_keepGroupText(keepGroupText) {
  setDynamicSortFilter(true);
}

void qvTreeModelProxy::update() {
  // One reset rather than a row change per parent: a view over a large,
  // expanded tree relays out once (a per-parent change costs it about a
  // second at 16,000 channels). Views expand again what they show.
  beginResetModel();
  m_matches.clear();
  if (auto* tree = qobject_cast<QVTreeModelBase*>(sourceModel())) {
    if (qvItemData* root = tree->getRoot()) updateCompare(root);
  }
  // The reset drops every mapping: the rows are filtered afresh as they
  // are asked for.
  endResetModel();
}

bool qvTreeModelProxy::updateCompare(qvItemData* node) {
  bool childMatches = false;
  // Every child is computed (no early stop): each one's answer is cached.
  for (qvItemData* child : node->children()) childMatches = updateCompare(child) || childMatches;
  const bool match = childMatches || node->compare(m_expression, m_rexType);
  qCDebug(lcTree) << (childMatches ? "111 ModelBaseProxy::updateCompare" : "000 ModelBaseProxy::updateCompare")
                  << node << (match ? "true" : "false") << node->itemName();
  m_matches.insert(node, match);
  return match;
}

bool qvTreeModelProxy::filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const {
  auto* tree = qobject_cast<QVTreeModelBase*>(sourceModel());
  if (!tree) return false;
  const qvItemData* node = tree->objectPointFromIndex(tree->index(sourceRow, 0, sourceParent));
  if (!node) return false;
  const auto cached = m_matches.constFind(node);
  if (cached != m_matches.constEnd()) return cached.value();
  return node->compare(m_expression, m_rexType);
}

QVariant qvTreeModelProxy::data(const QModelIndex& index, int role) const {
  if (!m_keepGroupText && index.isValid() && (role == Qt::DisplayRole || role == Qt::ToolTipRole)) {
    auto* tree = qobject_cast<QVTreeModelBase*>(sourceModel());
    const QModelIndex source = mapToSource(index);
    const qvItemData* node = tree && source.isValid() ? tree->objectPointFromIndex(source) : nullptr;
    if (node && node->getTreeItemType() == qvItemData::GroupItem) {
      return role == Qt::ToolTipRole ? QVariant(QString()) : QVariant(node->itemName());
    }
  }
  return QSortFilterProxyModel::data(index, role);
}

bool qvTreeModelProxy::lessThan(const QModelIndex& left, const QModelIndex& right) const {
  const QVariant leftValue = sourceModel()->data(left, Qt::DisplayRole);
  const QVariant rightValue = sourceModel()->data(right, Qt::DisplayRole);
  if (leftValue.type() == QVariant::DateTime) return leftValue.toDateTime() < rightValue.toDateTime();
  return QString::compare(leftValue.toString(), rightValue.toString(), Qt::CaseSensitive) > 0;
}
