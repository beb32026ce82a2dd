/*
 * Packs a channel ID into drag data twice, as a byte record and as a typed value, and on a drop
 * compares the two. The output parameters are written only on success, so a caller's variable is
 * unchanged after a refused drop.
 */
#include "emap/tree/QVEmapChannelDrag.h"

#include <QDataStream>
#include <QIODevice>

#include "emap/tree/QVEmapTreeView.h"
#include "widgets/views/MimeData.h"

namespace {
constexpr int kRecordBytes = 8;
}  // namespace

QByteArray QVEmapChannelDrag::record(quint64 channelId) {
  QByteArray bytes;
  QDataStream out(&bytes, QIODevice::WriteOnly);
  // The signed cast keeps all 64 bits and readRecord reverses it; ID 258 is written as 00 00 00 00
  // 00 00 01 02.
  out << qint64(channelId);
  return bytes;
}

bool QVEmapChannelDrag::readRecord(const QByteArray& record, quint64* channelId) {
  // The stream would report no error for surplus bytes, so the length is checked first.
  if (record.size() != kRecordBytes) return false;
  QDataStream in(record);
  qint64 id = 0;
  in >> id;
  if (in.status() != QDataStream::Ok) return false;
  *channelId = quint64(id);
  return true;
}

QMimeData* QVEmapChannelDrag::makeData(const QVEmapTreeView* source, quint64 channelId) {
  auto* mime = new MimeData<QVEmapChannelDrag>(QVEmapChannelDrag{source, channelId});
  mime->setData(QString::fromLatin1(kEmapChannelDragFormat), record(channelId));
  return mime;
}

bool QVEmapChannelDrag::channelOfDrop(const QMimeData* mime, quint64* channelId) {
  const auto* own = MimeData<QVEmapChannelDrag>::from(mime);
  if (!own || !own->value().source) return false;  // another program's drag, or its tree is gone
  quint64 id = 0;
  if (!readRecord(own->data(QString::fromLatin1(kEmapChannelDragFormat)), &id) || id != own->value().channelId)
    return false;
  *channelId = id;
  return true;
}
