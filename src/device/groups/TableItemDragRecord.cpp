/*
 * Writes a channel ID into drag data and turns a drop back into a channel. The ID travels twice,
 * as bytes and as a typed value. tableItemDragChannel checks the source view and compares both
 * copies before it asks the tree, and each failed check gives null.
 */
#include "device/groups/TableItemDragRecord.h"

#include <QDataStream>
#include <QIODevice>

#include "device/models/qvTreeModel.h"
#include "widgets/views/MimeData.h"

namespace {
constexpr int kRecordBytes = 8;
}  // namespace

// QDataStream writes a quint64 as eight bytes, high byte first: ID 258 becomes 00 00 00 00 00 00
// 01 02.
QByteArray tableItemDragRecord(quint64 channelId) {
  QByteArray record;
  QDataStream out(&record, QIODevice::WriteOnly);
  out << channelId;
  return record;
}

// channelId is written only on success, so a caller's value survives a bad record.
bool readTableItemDragRecord(const QByteArray& record, quint64* channelId) {
  if (record.size() != kRecordBytes) return false;
  QDataStream in(record);
  quint64 id = 0;
  in >> id;
  if (in.status() != QDataStream::Ok) return false;
  *channelId = id;
  return true;
}

QMimeData* makeTableItemDragData(const QObject* sourceView, quint64 channelId) {
  auto* mime = new MimeData<TableItemDrag>(TableItemDrag{sourceView, channelId});
  mime->setData(QString::fromLatin1(kTableItemDragFormat), tableItemDragRecord(channelId));
  return mime;
}

qvChannelData* tableItemDragChannel(const QMimeData* mime, const QObject* expectedSource, const qvTreeModel& tree) {
  const auto* own = MimeData<TableItemDrag>::from(mime);
  // If the source view was destroyed meanwhile, its QPointer is null and cannot equal the non-null
  // expectedSource.
  if (!own || !expectedSource || own->value().source != expectedSource) return nullptr;
  quint64 id = 0;
  if (!readTableItemDragRecord(own->data(QString::fromLatin1(kTableItemDragFormat)), &id)) return nullptr;
  if (id != own->value().channelId) return nullptr;
  return tree.getChForID(id);
}
