/*
 * Writes the two drag records and turns a drop back into a node or index. Each make function
 * stores a live reference in the mime object and a byte record beside it. On a drop the reference
 * is looked up first, then the record is read and must agree with it; the pointer or index
 * returned comes from the reference, never from the bytes.
 */
#include "widgets/views/TreeDragRecords.h"

#include <QDataStream>
#include <QIODevice>
#include <QPersistentModelIndex>

#include "core/tree/QVTreeModelBase.h"
#include "core/tree/qvTreeNodes.h"
#include "widgets/views/MimeData.h"

namespace {

// The kind takes 4 bytes and the ID 8, so a record is 12 bytes; the tree record below has 20.
constexpr int kDragedIndexBytes = 4 + 8;
constexpr int kGroupTreeBytes = 3 * 4 + 8;

qvItemData* nodeOf(const QModelIndex& index) {
  // An index of another model, such as a proxy's, or an invalid index gives null here.
  const auto* model = qobject_cast<const QVTreeModelBase*>(index.model());
  return model ? model->objectPointFromIndex(index) : nullptr;
}

}  // namespace

QByteArray dragedIndexRecord(int kind, qint64 nodeId) {
  QByteArray record;
  QDataStream out(&record, QIODevice::WriteOnly);
  // The casts fix the width on the wire, which the readers' length check depends on.
  out << qint32(kind) << nodeId;
  return record;
}

bool readDragedIndexRecord(const QByteArray& record, int* kind, qint64* nodeId) {
  // The exact length is required because the stream status would not reveal surplus bytes.
  if (record.size() != kDragedIndexBytes) return false;
  QDataStream in(record);
  qint32 k = 0;
  qint64 id = 0;
  in >> k >> id;
  if (in.status() != QDataStream::Ok) return false;
  *kind = k;
  *nodeId = id;
  return true;
}

QMimeData* makeDragedIndexData(int kind, qvItemData* node) {
  auto* mime = new MimeData<TreeDragNode>(TreeDragNode{kind, node});
  mime->setData(QString::fromLatin1(kDragedIndexFormat), dragedIndexRecord(kind, node ? qint64(node->m_ID) : 0));
  return mime;
}

qvItemData* dragedIndexNode(const QMimeData* mime, int* kind) {
  const auto* own = MimeData<TreeDragNode>::from(mime);
  if (!own || !own->value().node) return nullptr;  // another program's drag, or the node is gone
  int recordKind = 0;
  qint64 recordId = 0;
  if (!readDragedIndexRecord(own->data(QString::fromLatin1(kDragedIndexFormat)), &recordKind, &recordId))
    return nullptr;
  qvItemData* node = own->value().node.data();
  // The ID in the record was taken when the drag began, so a node whose ID has changed since then
  // is refused.
  if (recordKind != own->value().kind || recordId != qint64(node->m_ID)) return nullptr;
  if (kind) *kind = recordKind;
  return node;
}

QByteArray groupTreeRecord(int row, int column, int itemType, qint64 nodeId) {
  QByteArray record;
  QDataStream out(&record, QIODevice::WriteOnly);
  out << qint32(row) << qint32(column) << qint32(itemType) << nodeId;
  return record;
}

bool readGroupTreeRecord(const QByteArray& record, int* row, int* column, int* itemType, qint64* nodeId) {
  if (record.size() != kGroupTreeBytes) return false;
  QDataStream in(record);
  qint32 r = 0, c = 0, type = 0;
  qint64 id = 0;
  in >> r >> c >> type >> id;
  if (in.status() != QDataStream::Ok) return false;
  *row = r;
  *column = c;
  *itemType = type;
  *nodeId = id;
  return true;
}

QMimeData* makeGroupTreeData(const QModelIndex& sourceIndex) {
  // A persistent index follows its row when others are inserted or moved, and turns invalid when
  // the row is removed.
  auto* mime = new MimeData<QPersistentModelIndex>(QPersistentModelIndex(sourceIndex));
  const qvItemData* node = nodeOf(sourceIndex);
  mime->setData(QString::fromLatin1(kGroupTreeDragFormat),
                groupTreeRecord(sourceIndex.row(), sourceIndex.column(), node ? node->getTreeItemType() : 0,
                                node ? qint64(node->m_ID) : 0));
  return mime;
}

QModelIndex groupTreeDragIndex(const QMimeData* mime) {
  const auto* own = MimeData<QPersistentModelIndex>::from(mime);
  if (!own || !own->value().isValid()) return QModelIndex();
  int row = 0, column = 0, itemType = 0;
  qint64 id = 0;
  if (!readGroupTreeRecord(own->data(QString::fromLatin1(kGroupTreeDragFormat)), &row, &column, &itemType, &id))
    return QModelIndex();
  const QModelIndex index = own->value();
  const qvItemData* node = nodeOf(index);
  // Row and column are left out of the comparison: a drag begun at row 2 still resolves after an
  // insertion above has moved the node to row 3.
  if (node && (itemType != node->getTreeItemType() || id != qint64(node->m_ID))) return QModelIndex();
  return index;
}
