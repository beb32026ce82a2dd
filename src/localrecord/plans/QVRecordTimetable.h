// The question the local-record engine asks on each pass: does a channel
// that holds a strategy record at an instant? It does when the strategy
// exists, is of the normal kind (alarm strategies are stored but start no
// recording) and marks for normal recording the half-hour that holds the
// instant on the local clock (QVRecordSlots: wall time, across midnight and
// changes of daylight saving time). Pure functions over a copy of the
// strategies, so the engine asks them on its own thread.
#pragma once

#include <QList>

#include "localrecord/plans/QVLocalRecordStrategy.h"

class QDateTime;
class QTimeZone;

class QVRecordTimetable {
 public:
  // The strategy of the ID in the list, or null (strategyId -1: none).
  static const QVLocalRecordStrategy* find(const QList<QVLocalRecordStrategy>& strategies, qint64 strategyId);
  // On the clocks of the zone.
  static bool isRecordingSlot(const QList<QVLocalRecordStrategy>& strategies, qint64 strategyId,
                              const QDateTime& instant, const QTimeZone& zone);
  // On the system's local clock.
  static bool isRecordingSlot(const QList<QVLocalRecordStrategy>& strategies, qint64 strategyId,
                              const QDateTime& instant);
};
