// The linkage state of one channel: the windowless live stream that records
// it, the file it records into and the two 30,005 ms countdowns, one for
// the recording and one for the pop-up.
#pragma once

#include <QPointer>
#include <QString>
#include <memory>

#include "alarm/linkage/QVAlarmTimerSource.h"
#include "core/tree/qvChannelData.h"
#include "wrapper/qt/DevSessionHandle.h"

struct QVAlarmChannelState {
  QPointer<qvChannelData> channel;  // for the pop-up; null once deleted
  QString recordPath;  // empty when no recording runs
  DevSessionHandle stream;
  std::unique_ptr<QVOneShotTimer> recordTimer;
  std::unique_ptr<QVOneShotTimer> popupTimer;
};
