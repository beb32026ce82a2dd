// The copy of one channel's stored linkage onto other channels, in the
// process-wide linkage map of qvChannelAlarm: per target the intelligent
// row (triggers and kinds), the motion row, the alarm-input row (only when
// the target's device has alarm inputs), the sound of the video-loss row
// and the PIR row (only when the target's device has PIR). Every row copied
// is marked modified; a target row that is missing is made, so that the
// copy is complete and a save stores it.
#pragma once

#include <QList>
#include <QtGlobal>

struct QVLinkageTarget {
  quint64 channelId = 0;
  bool alarmInputs = false;  // the device supports alarm inputs
  bool pir = false;          // the device supports PIR
};

class QVLinkageCopy {
 public:
  // Copies the source channel's rows to each target (the source itself
  // included, unchanged but marked). A type without a source row is not
  // copied. The number of targets written.
  static int copy(quint64 sourceId, const QList<QVLinkageTarget>& targets);
};
