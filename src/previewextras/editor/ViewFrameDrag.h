// The drag of a window of the view screen editor onto another window
// ("view-ch"): the record holds the dragged window's number (a 64-bit
// integer, big-endian through QDataStream), never an address. The drag's own
// data object keeps a guarded reference to the dragged window, so only a
// drag started by this program's editor resolves, and only while that
// window exists and still holds the number of the record.
#pragma once

#include <QByteArray>

class QMimeData;
class QVViewFrame;

inline constexpr char kViewChFormat[] = "view-ch";

QByteArray viewFrameRecord(qint64 windowIndex);
// False for a record of another length.
bool readViewFrameRecord(const QByteArray& record, qint64* windowIndex);
// The data of a drag of the window (owned by the caller, then by the drag).
QMimeData* makeViewFrameData(QVViewFrame* frame);
// The dragged window of a "view-ch" drop, or null (see above).
QVViewFrame* viewFrameDragSource(const QMimeData* mime);
