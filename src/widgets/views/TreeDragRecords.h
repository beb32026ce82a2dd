// What the device trees put into a drag and how a drop site reads it back.
//
// "DragedIndex" (QvTreeView, read by the playback windows): the node kind
// (32-bit: 1 group, 2 device, 3 channel) and the node's ID (64-bit: TGroup
// ID of a group, TGroupChannel ID of a channel), big-endian through
// QDataStream. "grouptree-drag" (CruiseTaskTree, read by the live-view
// cells): the source index's row and column and the node's item type
// (32-bit each) and ID (64-bit).
//
// Neither record holds an address. A drop site resolves a drop only through
// the drag's own data object, which exists only for drags of this program
// and holds a guarded reference to the node (or a persistent index): a drop
// from another program, a record that does not match, or a node deleted
// since the drag began resolves to nothing.
#pragma once

#include <QByteArray>
#include <QModelIndex>
#include <QPointer>

class QMimeData;
class qvItemData;

inline constexpr char kDragedIndexFormat[] = "DragedIndex";
inline constexpr char kGroupTreeDragFormat[] = "grouptree-drag";

enum TreeDragKind { TreeDragGroup = 1, TreeDragDevice = 2, TreeDragChannel = 3 };

// The value a "DragedIndex" drag of this program holds.
struct TreeDragNode {
  int kind = 0;
  QPointer<qvItemData> node;
};

QByteArray dragedIndexRecord(int kind, qint64 nodeId);
// False for a record of another length or shape.
bool readDragedIndexRecord(const QByteArray& record, int* kind, qint64* nodeId);
// The data of a "DragedIndex" drag of the node (owned by the caller, then by
// the drag).
QMimeData* makeDragedIndexData(int kind, qvItemData* node);
// The node of a "DragedIndex" drop, or null (see above); kind may be null.
qvItemData* dragedIndexNode(const QMimeData* mime, int* kind = nullptr);

QByteArray groupTreeRecord(int row, int column, int itemType, qint64 nodeId);
bool readGroupTreeRecord(const QByteArray& record, int* row, int* column, int* itemType, qint64* nodeId);
// The data of a "grouptree-drag" drag of a source-model index (an index of
// the group tree model).
QMimeData* makeGroupTreeData(const QModelIndex& sourceIndex);
// The source-model index of a "grouptree-drag" drop, or an invalid index.
QModelIndex groupTreeDragIndex(const QMimeData* mime);
