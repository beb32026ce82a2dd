/*
 * Gives each frame a number, keeps a table from numbers to live frames, and turns a number into
 * drag bytes and back. An id resolves only between registerFrame and unregisterFrame.
 */
#include "preview/cell/PreviewVideoDrag.h"

#include <QDataStream>
#include <QHash>
#include <QMimeData>

const char* const PreviewVideoDrag::kFormat = "preview-video-drag";

namespace {
QHash<quint64, PreviewVideoFrame*>& frames() {
  static QHash<quint64, PreviewVideoFrame*> live;
  return live;
}
// Ids count up and are not handed out again after a frame leaves, so an old payload cannot name a
// newer frame.
quint64 g_nextId = 1;
constexpr int kPayloadSize = int(sizeof(quint64));
}  // namespace

quint64 PreviewVideoDrag::registerFrame(PreviewVideoFrame* frame) {
  const quint64 id = g_nextId++;
  frames().insert(id, frame);
  return id;
}

void PreviewVideoDrag::unregisterFrame(quint64 id) { frames().remove(id); }

QByteArray PreviewVideoDrag::payload(quint64 id) {
  QByteArray bytes;
  QDataStream out(&bytes, QIODevice::WriteOnly);
  // Raw writing skips QDataStream's byte order conversion and length prefix, so resolve must read
  // raw too.
  out.writeRawData(reinterpret_cast<const char*>(&id), kPayloadSize);
  return bytes;
}

QMimeData* PreviewVideoDrag::mimeData(quint64 id) {
  auto* data = new QMimeData;
  data->setData(QLatin1String(kFormat), payload(id));
  return data;
}

PreviewVideoFrame* PreviewVideoDrag::resolve(const QMimeData* data) {
  if (!data || !data->hasFormat(QLatin1String(kFormat))) return nullptr;
  const QByteArray bytes = data->data(QLatin1String(kFormat));
  if (bytes.size() != kPayloadSize) return nullptr;
  QDataStream in(bytes);
  quint64 id = 0;
  if (in.readRawData(reinterpret_cast<char*>(&id), kPayloadSize) != kPayloadSize) return nullptr;
  return frames().value(id, nullptr);
}
