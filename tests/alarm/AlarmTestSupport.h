// What the tests of the alarm list, the linkage configuration and the
// distributor share: stand-ins of the linkage actions, the urgent pop-up
// and the operator's switches that record what they are asked, and a
// setting of one device with channels in a group tree stand-in, the alarm
// list and the log front end over a test database, all in the service
// registry for the life of the setting.
#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

#include "alarm/linkage/QVAlarmTimerSource.h"
#include "alarm/list/QVAlarmLinkageActions.h"
#include "alarm/list/QVAlarmSwitchesApi.h"
#include "alarm/types/AlarmCache.h"
#include "core/CoreTestSupport.h"
#include "core/accounts/QVUser.h"
#include "core/services/QVServiceApis.h"
#include "core/standins/ScopedRegistry.h"

class DeviceIteminfo;
class QVLog;
class alarm_tablemodel;
class qvChannelData;

namespace qvtest {

class TreeStandIn;

// Records every action the alarm list sets off; record() answers with
// recordPath.
class LinkageRecorder : public QVAlarmLinkageActions {
 public:
  void capture(const QVAlarmActionRequest& request) override { captures.push_back(request); }
  QString record(const QVAlarmActionRequest& request) override {
    records.push_back(request);
    return recordPath;
  }
  void popup(const QVAlarmActionRequest& request) override { popups.push_back(request); }
  void playSound(ALARM_TYPE foldedType) override { sounds.push_back(foldedType); }
  void stopChannel(quint64 channelId) override { stopped.push_back(channelId); }

  QString recordPath;
  std::vector<QVAlarmActionRequest> captures, records, popups;
  std::vector<ALARM_TYPE> sounds;
  std::vector<quint64> stopped;
};

class UrgentRecorder : public QVUrgentAlarmApi {
 public:
  void urgentAlarm(const QStringList& texts) override { alarms << texts; }
  QList<QStringList> alarms;
};

class SwitchesStandIn : public QVAlarmSwitchesApi {
 public:
  bool getAlarmSoundSwitch() const override { return sound; }
  bool getAlarmPopupSwitch() const override { return popup; }
  bool sound = true;
  bool popup = true;
};

// The alarm timers on a clock the test advances: advance() fires every
// timer whose countdown ends within the step, in the order of their ends.
class ManualTimers : public QVAlarmTimerSource {
 public:
  ManualTimers() = default;
  ~ManualTimers() override;
  ManualTimers(const ManualTimers&) = delete;
  ManualTimers& operator=(const ManualTimers&) = delete;
  std::unique_ptr<QVOneShotTimer> make(std::function<void()> onTimeout) override;
  void advance(qint64 ms);
  qint64 now() const { return m_now; }

  class Timer;

 private:
  friend class Timer;
  qint64 m_now = 0;
  std::vector<Timer*> m_timers;
};

// An alarm as a device reports it, at 2026-12-17 10:20:30 plus seconds.
AlarmCache alarmOf(ALARM_TYPE type, quint64 channel, int status, int seconds = 0);
QDateTime alarmTimeOf(int seconds = 0);
// A device's date-time record of the fields as given (checked by nothing).
DateTime deviceTime(int year, int month, int day, int hour, int minute, int second);

// One device (ID kDeviceId, "Depot") whose channels 0 to 3 sit in the group
// tree (group channel IDs 100 + number), the alarm list, the log front end
// over a test database and a current user (ID 1), the stand-ins of the
// linkage, the urgent pop-up and the switches; in device-login mode the
// channels are the device's own instead.
class AlarmSetting {
 public:
  static constexpr quint64 kDeviceId = 7;
  static constexpr quint64 kGroupId = 3;
  static constexpr int kChannels = 4;

  explicit AlarmSetting(int loginMode = 0);
  ~AlarmSetting();
  AlarmSetting(const AlarmSetting&) = delete;
  AlarmSetting& operator=(const AlarmSetting&) = delete;

  // A further group channel of the device's channel number.
  qvChannelData* addChannel(quint64 id, quint64 number, const QString& name);

  ScopedLoginMode mode;
  TestDatabase db;
  ScopedRegistry registry;
  TreeStandIn* tree = nullptr;  // owned by the registry
  std::unique_ptr<DeviceIteminfo> device;
  std::shared_ptr<QVLog> log;
  std::shared_ptr<alarm_tablemodel> list;
  std::shared_ptr<LinkageRecorder> linkage = std::make_shared<LinkageRecorder>();
  std::shared_ptr<UrgentRecorder> urgent = std::make_shared<UrgentRecorder>();
  std::shared_ptr<SwitchesStandIn> switches = std::make_shared<SwitchesStandIn>();
  QVUser user;
};

}  // namespace qvtest
