/*
 * Packs a window number into a drag and turns the drag back into its frame. The number travels as
 * bytes while the object itself carries the guarded pointer, and viewFrameDragSource returns a
 * frame when both agree.
 */
#include "previewextras/editor/ViewFrameDrag.h"

#include <QDataStream>
#include <QIODevice>
#include <QPointer>

#include "previewextras/editor/QVViewFrame.h"
#include "widgets/views/MimeData.h"

namespace {
// The size of one qint64 as QDataStream writes it; window 3 becomes seven zero bytes and a 3.
constexpr int kViewFrameRecordBytes = 8;
}  // namespace

QByteArray viewFrameRecord(qint64 windowIndex) {
  QByteArray record;
  QDataStream out(&record, QIODevice::WriteOnly);
  out << windowIndex;
  return record;
}

// On failure *windowIndex is left unchanged.
bool readViewFrameRecord(const QByteArray& record, qint64* windowIndex) {
  if (record.size() != kViewFrameRecordBytes) return false;
  QDataStream in(record);
  qint64 index = 0;
  in >> index;
  if (in.status() != QDataStream::Ok) return false;
  *windowIndex = index;
  return true;
}

QMimeData* makeViewFrameData(QVViewFrame* frame) {
  auto* mime = new MimeData<QPointer<QVViewFrame>>(QPointer<QVViewFrame>(frame));
  mime->setData(QString::fromLatin1(kViewChFormat), viewFrameRecord(frame ? frame->windowIndex() : -1));
  return mime;
}

QVViewFrame* viewFrameDragSource(const QMimeData* mime) {
  const auto* own = MimeData<QPointer<QVViewFrame>>::from(mime);
  // The pointer is checked here because the window may have been destroyed while the drag was
  // under way.
  if (!own || !own->value()) return nullptr;  // another program's drag, or the window is gone
  qint64 index = -1;
  if (!readViewFrameRecord(own->data(QString::fromLatin1(kViewChFormat)), &index)) return nullptr;
  QVViewFrame* frame = own->value().data();
  return index == frame->windowIndex() ? frame : nullptr;
}
