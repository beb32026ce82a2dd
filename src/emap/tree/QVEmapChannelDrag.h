// What a channel dragged out of the e-map channel tree carries, and how the
// map canvas reads it back.
//
// "DragChannel_emap": the channel's TGroupChannel ID, one 64-bit integer
// (big-endian) written through QDataStream; never a node's address. The
// drag's own data object also names the e-map tree it came from. A drop
// counts only when that object exists (a drop from another program arrives
// as Qt's own mime data), its tree still lives, and the record matches the
// value it holds.
#pragma once

#include <QByteArray>
#include <QPointer>

class QMimeData;
class QVEmapTreeView;

inline constexpr char kEmapChannelDragFormat[] = "DragChannel_emap";

// The value an e-map channel drag of this program holds.
struct QVEmapChannelDrag {
  QPointer<const QVEmapTreeView> source;
  quint64 channelId = 0;

  static QByteArray record(quint64 channelId);
  // False for a record of another length.
  static bool readRecord(const QByteArray& record, quint64* channelId);
  // The data of a drag of the channel out of the tree (owned by the
  // caller, then by the drag).
  static QMimeData* makeData(const QVEmapTreeView* source, quint64 channelId);
  // The channel ID of a drop that came from a living e-map tree of this
  // program; false for any other drop.
  static bool channelOfDrop(const QMimeData* mime, quint64* channelId);
};
