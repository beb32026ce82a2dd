/*
 * Reads the data of a drop either as a node of the group tree model or as a channel number in its
 * text. Both readings first apply the same ownDrag test that accepts uses, and give a fixed value,
 * 4 or -1, when it fails.
 */
#include "preview/tree/PreviewTreeDrop.h"

#include <QMimeData>
#include <QPersistentModelIndex>

#include "core/tree/QVTreeModelBase.h"
#include "core/tree/qvTreeNodes.h"
#include "widgets/views/MimeData.h"
#include "widgets/views/TreeDragRecords.h"

namespace {
constexpr int kNoNode = 4;

bool ownDrag(const QMimeData* data) {
  return data && data->hasFormat(QString::fromLatin1(kGroupTreeDragFormat)) &&
         MimeData<QPersistentModelIndex>::from(data) != nullptr;
}
}  // namespace

bool PreviewTreeDrop::accepts(const QMimeData* data) { return ownDrag(data); }

int PreviewTreeDrop::node(const QMimeData* data, qvItemData** node) {
  if (node) *node = nullptr;
  if (!ownDrag(data)) return kNoNode;
  const QModelIndex index = groupTreeDragIndex(data);
  // An invalid index has no model and the cast of null gives null, so it ends in kNoNode too.
  const auto* model = qobject_cast<const QVTreeModelBase*>(index.model());
  qvItemData* found = model ? model->objectPointFromIndex(index) : nullptr;
  if (!found) return kNoNode;
  if (node) *node = found;
  return found->getTreeItemType();
}

int PreviewTreeDrop::channel(const QMimeData* data, int channelNum) {
  if (!ownDrag(data) || !data->hasText()) return -1;
  bool ok = false;
  const int number = data->text().toInt(&ok);
  // With channelNum 16, the text "15" gives 15, while "16", "-1" and "x" give -1.
  return ok && number >= 0 && number < channelNum ? number : -1;
}
