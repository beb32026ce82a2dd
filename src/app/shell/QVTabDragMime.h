// The drag data of a tab pulled out of a title bar: the format
// "tab-drag-data" holds the drag's id (8 bytes, machine order), never an
// address; the receiving window resolves the id through the shell's table
// of running drags. Only a drag this program started carries the typed
// carrier, so a drop from another program is refused.
#pragma once

#include <QByteArray>
#include <QString>

#include "widgets/views/MimeData.h"

class QMimeData;

class QVTabDragMime {
 public:
  static constexpr const char* kFormat = "tab-drag-data";
  using Carrier = MimeData<quint64>;

  // A new carrier of the id under the format (the caller owns it).
  static Carrier* make(quint64 id, const QString& format = QString::fromLatin1(kFormat));
  // The id of a drag of this program under the format; false for a foreign
  // or malformed drag.
  static bool readId(const QMimeData* data, const QString& format, quint64& id);
  // Whether the data is a drag of this program under the format.
  static bool isOwnDrag(const QMimeData* data, const QString& format);
};
