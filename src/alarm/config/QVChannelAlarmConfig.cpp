/*
 * Tests a kind's bit in the row's mask; kinds without a bit never match.
 */
#include "alarm/config/QVChannelAlarmConfig.h"

bool QVChannelAlarmConfig::coversKind(ALARM_TYPE kind) const {
  const int bit = qvAlarmType::intelligentBit(kind);
  return bit >= 0 && (IntelligentBit & (1 << bit)) != 0;
}
