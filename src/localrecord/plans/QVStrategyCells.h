// What the tables of channels holding a local-record strategy show of it:
// the channel's strategy from the strategy holder (none when the channel
// holds none or it is gone), the stream cell (text 1062 for the main
// stream, 1063 otherwise, empty without a strategy), the columns both such
// tables show (the record-state table and the recording list), and whether
// the current user may schedule the channel. Main thread.
#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>
#include <optional>

#include "localrecord/plans/QVLocalRecordStrategy.h"

class qvChannelData;

class QVStrategyCells {
 public:
  // The columns both tables show, in this order.
  enum ChannelColumn { NumberColumn, DeviceColumn, ChannelNameColumn, StreamColumn, StrategyColumn, ChannelColumns };
  // Their titles: texts 107, 491, 490, 1082, 1085.
  static QStringList channelTitles();
  // A column's display value for the channel in the row: row + 1, its
  // device's name, its name, the stream text, its strategy's name (empty
  // without one).
  static QVariant channelCell(int column, int row, const qvChannelData* channel);

  static std::optional<QVLocalRecordStrategy> strategyOf(const qvChannelData* channel);
  static QString streamText(const std::optional<QVLocalRecordStrategy>& strategy);
  static bool maySchedule(qvChannelData* channel);
};
