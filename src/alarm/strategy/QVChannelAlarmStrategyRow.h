// A channel (by its TGroupChannel ID) given to an alarm strategy (a
// TChannelAlarmStrategy row).
#pragma once

#include <QtGlobal>

struct QVChannelAlarmStrategyRow {
  quint64 ChannelID = 0;
  quint64 StrategyID = 0;
};
