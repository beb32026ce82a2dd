// One row of the alarm log (TAlarmLog): the alarm's user, group, device and
// channel by ID, and its sub-type. The client's alarm types map to the
// sub-types stored in the LogType column.
#pragma once

#include "alarm/log/QVLogBaseClass.h"

class QVAlarmLog : public QVLogBaseClass {
  Q_OBJECT

 public:
  enum AlarmSubType : int {
    kVideoLoss = 2,
    kMotion = 3,
    kVideoAbnormal = 4,  // no alarm type maps to it
    kAlarmInput = 5,
    kSound = 6,
    kDevice259 = 7,
    kIntelArea = 8,
    kIntelLine = 9,
    kIntelObject = 10,
    kPir = 11,
    kIntel248 = 12,
    kIntel249 = 13,
    kIntelCross = 14,
    kAllTypes = 15,  // searches only, never stored
  };

  // Bit n set: alarms of type n are logged (not the disk, the folded
  // intelligent type nor the reserved type).
  static constexpr quint32 kLoggedAlarmTypes = 0x7de7;

  explicit QVAlarmLog(QObject* parent = nullptr);

  // The sub-type of an alarm type: true with out set when the type is
  // logged; false for 3, 4, 9, negative types and types of 15 or more.
  static bool subTypeOf(int alarmType, AlarmSubType& out);

  qint64 m_userID = 0;
  quint64 m_groupID = 0;
  quint64 m_groupDeviceID = 0;
  quint64 m_groupChannelID = 0;
  quint32 m_content = 0;  // the sub-type again
  qint8 m_logType = 0;    // an AlarmSubType
  qint32 m_logLevel = kGroupChannel;
};
