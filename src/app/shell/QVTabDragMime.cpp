/*
 * Packs a drag id twice, as raw bytes and as the carrier's typed value, and gives it back only
 * when both agree.
 */
#include "app/shell/QVTabDragMime.h"

#include <QDataStream>
#include <QIODevice>

QVTabDragMime::Carrier* QVTabDragMime::make(quint64 id, const QString& format) {
  auto* carrier = new Carrier(id);
  QByteArray bytes;
  QDataStream out(&bytes, QIODevice::WriteOnly);
  // Raw writing adds no length prefix, so the payload is exactly the 8 bytes readId demands.
  out.writeRawData(reinterpret_cast<const char*>(&id), sizeof id);
  carrier->setData(format, bytes);
  return carrier;
}

bool QVTabDragMime::isOwnDrag(const QMimeData* data, const QString& format) {
  return data && data->hasFormat(format) && Carrier::from(data) != nullptr;
}

bool QVTabDragMime::readId(const QMimeData* data, const QString& format, quint64& id) {
  if (!isOwnDrag(data, format)) return false;
  const QByteArray bytes = data->data(format);
  if (bytes.size() != static_cast<int>(sizeof id)) return false;
  quint64 read = 0;
  QDataStream in(bytes);
  if (in.readRawData(reinterpret_cast<char*>(&read), sizeof read) != static_cast<int>(sizeof read)) return false;
  // The bytes and the carrier's own value name the same drag.
  if (read != Carrier::from(data)->value()) return false;
  // Assigned only after every check, so a refused drag leaves the caller's id untouched.
  id = read;
  return true;
}
