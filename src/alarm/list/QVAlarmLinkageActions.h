// What a new alarm sets off on its channel, as the alarm list hands it to
// the linkage: the list decides from the channel's linkage row which actions
// run, and the linkage performs them (a snapshot by the device, a recording
// of the channel, the pop-up video, the sound). The linkage registers
// itself with the service registry under this interface; without it the
// list decides and nothing runs.
#pragma once

#include <QDateTime>
#include <QString>
#include <QtGlobal>

#include "alarm/types/AlarmType.h"

// One alarm by ids alone: a job holding it stays valid whatever is deleted
// meanwhile (the alarm, its channel or its device).
struct QVAlarmActionRequest {
  quint64 alarmId = 0;
  quint64 deviceId = 0;
  quint64 channelId = 0;      // the channel's TGroupChannel ID
  quint64 channelNumber = 0;  // on its device
  quint64 streamType = 0;     // 0 main, 1 sub, 2 mobile stream
  ALARM_TYPE type = ALARM_MOTION;
  QDateTime time;
};

class QVAlarmLinkageActions {
 public:
  virtual ~QVAlarmLinkageActions() = default;
  // A snapshot of the channel by its device. Its result goes back by the
  // alarm's id, from any thread: alarm_tablemodel::postCaptureResult (an
  // empty path when it failed).
  virtual void capture(const QVAlarmActionRequest& request) = 0;
  // Starts or prolongs the channel's alarm recording; the file it records
  // into, empty when none runs.
  virtual QString record(const QVAlarmActionRequest& request) = 0;
  // Shows the channel's live video in the pop-up.
  virtual void popup(const QVAlarmActionRequest& request) = 0;
  // Plays the sound of a folded alarm type once.
  virtual void playSound(ALARM_TYPE foldedType) = 0;
  // Ends whatever linkage runs on the channel (it is being deleted).
  virtual void stopChannel(quint64 channelId) = 0;
};
