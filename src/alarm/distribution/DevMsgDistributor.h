// The single door through which device alarms enter the alarm subsystem.
// The device objects hand it every alarm their status models decode; it maps
// the device message type to the client's alarm type, keeps the alarm in a
// cache per device and drains the cache into the alarm list and, in
// account-login mode, the alarm log as one batch, in arrival order across
// devices, so that the newest alarm ends on top of the list. A drain runs at
// most every kDrainMs: the first alarm after a quiet period is drained at
// once, the alarms that follow within the period wait for its end. It also
// tells the live view of video loss and alarm overlays, and holds the
// operator's alarm sound and pop-up switches.
//
// The cache holds devices by guarded pointer: a device deleted without
// removeAlarmDev leaves nothing behind but alarms the drain skips. It is
// bounded per device (kMaxCachedPerDevice, the oldest dropped and counted)
// for a device that reports faster than the interface thread can drain.
// Interface thread only.
#pragma once

#include <QElapsedTimer>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <vector>

#include "alarm/list/QVAlarmSwitchesApi.h"
#include "alarm/types/AlarmCache.h"
#include "core/services/QVServiceApis.h"

class QTimer;

class DevMsgDistributor : public QObject,
                          public QVAlarmDistributorApi,
                          public QVAlarmLinkageApi,
                          public QVAlarmSwitchesApi {
  Q_OBJECT

 public:
  static constexpr int kDrainMs = 500;
  static constexpr int kMaxCachedPerDevice = 20000;

  // noAudioOut: whether the platform has no audio output; the default asks
  // the platform once.
  explicit DevMsgDistributor(QObject* parent = nullptr);
  DevMsgDistributor(bool noAudioOut, QObject* parent);

  // The alarm type of a device message type: true, with out set, for the
  // thirteen message types that are alarms of the client (191, 192, 189,
  // 213, 218, 215, 216, 187, 248, 249, 250, 259, 861); false, out untouched,
  // for every other (among them 251, which the device model splits first,
  // and 207).
  static bool setAlarmType(int messageType, ALARM_TYPE& out);

  // ---- From the device objects ---------------------------------------------------
  // Maps and caches a channel's alarm; video loss of a digital channel is
  // dropped, of another one told to the live view at once.
  void distributeAlarm(DeviceIteminfo* dev, int msg, quint64 ch, int state, DateTime time) override;
  // Maps and caches a disk alarm (channel 0); device-login mode.
  void distributeHDDAlarm(DeviceIteminfo* dev, int type, int state, DateTime time) override;
  void videoLossRsp(DeviceIteminfo* dev, int ch, bool lost) override;
  // The alarm list of the channel's nodes (all of the device's for channel
  // -1) and their live cells follow the alarm.
  void updatePreviewDrawPic(DeviceIteminfo* dev, int msg, quint64 ch, int state, DateTime time) override;

  // ---- From device management ------------------------------------------------------
  // Drops the device's cached alarms.
  void removeAlarmDev(DeviceIteminfo* dev) override;
  void processDelGroupChannel(qvChannelData* channel) override;
  void processDelRealDev(DeviceIteminfo* dev) override;

  // ---- The operator's switches ------------------------------------------------------
  void alarmSoundControl(bool on) { m_soundOn = on; }
  void alarmPopupControl(bool on) { m_popupOn = on; }
  bool getAlarmSoundSwitch() const override { return m_soundOn && !m_noAudioOut; }
  bool getAlarmPopupSwitch() const override { return m_popupOn; }

  // Alarms cached and not yet drained; those dropped at the cache's bound.
  int pendingAlarms() const;
  qint64 droppedAlarms() const { return m_dropped; }
  // Alarm-log rows handed to the log front end so far.
  qint64 loggedAlarms() const { return m_logged; }
  // Whether a drain is scheduled, and in how many milliseconds.
  bool drainScheduled() const;
  int drainDueInMs() const;

 public slots:
  // Makes every cached alarm one value (QVAlarmEvent), in arrival order
  // across devices, and hands the batch to the alarm list and to the alarm
  // log (account-login mode), which writes its own rows.
  void processAlarmCache();

 signals:
  // After each drain: how many alarms it handed on, and in how long.
  void drained(int alarms, qint64 elapsedNs);

 private:
  struct PendingDevice {
    quint64 deviceId = 0;
    QPointer<DeviceIteminfo> device;
    std::vector<AlarmCache> alarms;  // oldest first
    std::vector<quint64> arrivals;   // each alarm's arrival number
  };

  void cache(DeviceIteminfo* dev, const AlarmCache& alarm);
  void scheduleDrain();

  QTimer* m_cacheTimer;
  QElapsedTimer m_sinceDrain;  // invalid before the first drain
  std::vector<PendingDevice> m_pendingDevs;
  QHash<quint64, size_t> m_pendingIndex;  // device ID -> its entry
  quint64 m_arrivals = 0;
  qint64 m_dropped = 0;
  qint64 m_logged = 0;
  bool m_soundOn = false;
  bool m_noAudioOut;
  bool m_popupOn = false;
};
