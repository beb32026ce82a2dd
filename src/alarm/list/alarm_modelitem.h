// One alarm as the alarm list holds it, made from one alarm of a drain: its
// device and channel (by name and by id, never by pointer, so it stays safe
// when either goes), its time, its type and texts, its row in the alarm
// table and the files its linkage produced. Interface thread only.
#pragma once

#include <QDateTime>
#include <QString>
#include <QVariant>
#include <utility>

#include "alarm/types/AlarmCache.h"
#include "alarm/types/QVAlarmEvent.h"

class DeviceIteminfo;
class QVAlarmTimes;
class qvChannelData;

class alarm_modelitem {
 public:
  // Column 0's role that carries the alarm's id (the first user role plus one).
  static constexpr int kAlarmIdRole = Qt::UserRole + 1;
  // The columns of a row: six in account-login mode, four in device-login mode.
  static constexpr int kAccountColumns = 6;
  static constexpr int kDeviceColumns = 4;
  static constexpr int kCaptureColumn = 4;
  static constexpr int kRecordColumn = 5;

  // Fills the item from the alarm; id names it in the list. Not valid when
  // the alarm names no channel (a disk alarm needs none).
  explicit alarm_modelitem(const QVAlarmEvent& event, quint64 id = 0);
  // The same from a cached alarm of the device (eventOf).
  alarm_modelitem(DeviceIteminfo* device, const AlarmCache& alarm, quint64 id = 0, QVAlarmTimes* times = nullptr);

  // The value of a cached alarm of the device: its channel node looked up
  // and its time converted. times: the conversions of the drain the alarm
  // comes with, shared with its other alarms (null: converted alone).
  static QVAlarmEvent eventOf(DeviceIteminfo* device, const AlarmCache& alarm, QVAlarmTimes* times = nullptr);

  // The channel node of a channel number of the device: in device-login mode
  // among the device's own channels, else among the group tree's channels,
  // the one with the lowest group-channel ID; null when there is none.
  static qvChannelData* Channel(DeviceIteminfo* device, quint64 channelNumber);
  // The number of columns of a row in the current login mode.
  static int columnCount();
  // The header text of a column.
  static QString headerText(int column);

  // The type the filter, the linkage and the sound work on (intelligent
  // kinds folded).
  ALARM_TYPE alarmType() const;
  // A cell of the item's row: display text, the alarm's id in column 0
  // (kAlarmIdRole), and the blue of a linked file's name.
  QVariant data(int column, int role) const;

  // The snapshot's result (an empty path: it failed).
  void setCaptureResult(const QString& path);
  void setRecordPath(const QString& path) { m_recordPath = path; }
  // Writes the snapshot's path with slashes where it has backslashes.
  void useSlashesInCapturePath() { m_capturePath.replace(QLatin1Char('\\'), QLatin1Char('/')); }

  quint64 id() const { return m_id; }
  bool isValid() const { return m_valid; }
  bool isStarted() const { return m_started; }
  ALARM_TYPE type() const { return m_type; }
  quint64 deviceId() const { return m_deviceId; }
  quint64 channelId() const { return m_channelId; }
  quint64 channelNumber() const { return m_channelNumber; }
  quint64 streamType() const { return m_streamType; }
  const QDateTime& time() const { return m_time; }
  const QString& deviceName() const { return m_devName; }
  const QString& channelName() const { return m_chName; }
  const QString& alarmText() const { return m_alarmText; }
  const QString& capturePath() const { return m_capturePath; }
  const QString& recordPath() const { return m_recordPath; }
  bool captureDone() const { return m_captureDone; }
  const QString& timeText() const { return m_timeText; }

 private:
  void fillTexts(int status, bool ipCamera);

  quint64 m_id;
  QString m_devName;
  QString m_chName;
  QDateTime m_time;
  QString m_timeText;
  ALARM_TYPE m_type;
  QString m_alarmText;
  bool m_valid = true;
  bool m_started = false;
  QString m_capturePath;
  QString m_recordPath;
  bool m_captureDone = false;
  quint64 m_deviceId = 0;
  quint64 m_channelId = 0;
  quint64 m_channelNumber = 0;
  quint64 m_streamType = 0;
};
