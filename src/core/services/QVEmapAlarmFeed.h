// What the alarm list tells the e-maps, which sit above it and may not
// reach it: an alarm of a channel, by its folded kind (0 motion, 1 alarm
// input, 4 intelligent, 8 PIR ...), started or ended, and the list cleared.
// One object per process; main thread only.
#pragma once

#include <QObject>

class QVEmapAlarmFeed : public QObject {
  Q_OBJECT

 public:
  static QVEmapAlarmFeed* instance();

  void tellAlarm(quint64 channelId, int alarmKind, bool on) { emit alarmForEmap(channelId, alarmKind, on); }
  void tellCleared() { emit allAlarmsCleared(); }

 signals:
  void alarmForEmap(quint64 channelId, int alarmKind, bool on);
  void allAlarmsCleared();

 private:
  using QObject::QObject;
};
