// What a channel row dragged out of the channel table carries, and how a
// drop site reads it back.
//
// "table-item-drag": the channel's TGroupChannel ID, 64-bit big-endian
// through QDataStream; never an address. The drag's own data object also
// names the view the drag came from. A drop site takes a drop only when
// that object exists (a drop from another program arrives as Qt's own mime
// data), comes from the view it expects, carries a record matching its
// value, and the ID still names a channel of the tree's channel map; a drag
// of a channel deleted meanwhile resolves to nothing.
#pragma once

#include <QByteArray>
#include <QPointer>

class QMimeData;
class qvChannelData;
class qvTreeModel;

inline constexpr char kTableItemDragFormat[] = "table-item-drag";

// The value a "table-item-drag" drag of this program holds.
struct TableItemDrag {
  QPointer<const QObject> source;
  quint64 channelId = 0;
};

QByteArray tableItemDragRecord(quint64 channelId);
// False for a record of another length.
bool readTableItemDragRecord(const QByteArray& record, quint64* channelId);
// The data of a drag of the channel out of the view (owned by the caller,
// then by the drag).
QMimeData* makeTableItemDragData(const QObject* sourceView, quint64 channelId);
// The channel of a drop that came from expectedSource, resolved through the
// tree's channel map; null for any other drop (see above).
qvChannelData* tableItemDragChannel(const QMimeData* mime, const QObject* expectedSource, const qvTreeModel& tree);
