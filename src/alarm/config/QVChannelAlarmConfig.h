// One channel's alarm linkage for one alarm type (a TChannelAlarmConfig
// row): what a starting alarm of that type sets off on the channel (a
// snapshot, a recording, the pop-up video, the sound) and, in the row of the
// intelligent type, which intelligent kinds it covers. A value: rows travel
// from the database thread to the interface thread as copies.
#pragma once

#include <QtGlobal>

#include "alarm/types/AlarmType.h"

class QVChannelAlarmConfig {
 public:
  // Every kind of the intelligent row's bit set.
  static constexpr qint32 kAllIntelligentKinds = 0x3F;

  QVChannelAlarmConfig() = default;
  // A new row: every trigger off, no intelligent kind, not modified.
  QVChannelAlarmConfig(quint64 channelId, ALARM_TYPE type) : ChannelID(channelId), AlarmType(type) {}

  // Whether the row of ALARM_INTELLIGENT applies to an intelligent kind
  // (its bit in IntelligentBit); false for every other kind.
  bool coversKind(ALARM_TYPE kind) const;

  quint64 ID = 0;         // the row's key, from the database
  quint64 ChannelID = 0;  // the channel's TGroupChannel ID
  ALARM_TYPE AlarmType = ALARM_MOTION;
  // Changed since loaded or made: every later save writes the row.
  bool m_modified = false;
  bool TriggerCapture = false;
  bool TriggerRecord = false;
  bool TriggerPopup = false;
  bool TriggerSound = false;
  qint32 IntelligentBit = 0;
};
