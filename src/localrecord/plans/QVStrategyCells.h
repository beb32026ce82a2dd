// What the tables of channels holding a local-record strategy show of it:
// the channel's strategy from the strategy holder (none when the channel
// holds none or it is gone), the stream cell (text 1062 for the main
// stream, 1063 otherwise, empty without a strategy), and whether the current
// user may schedule the channel. Main thread.
#pragma once

#include <QString>
#include <optional>

#include "localrecord/plans/QVLocalRecordStrategy.h"

class qvChannelData;

class QVStrategyCells {
 public:
  static std::optional<QVLocalRecordStrategy> strategyOf(const qvChannelData* channel);
  static QString streamText(const std::optional<QVLocalRecordStrategy>& strategy);
  static bool maySchedule(qvChannelData* channel);
};
