// The recording list: the read-only table of the channels that hold a
// local-record strategy, as the schedule page shows it below the grid: row
// number, device, channel, the strategy's stream and the strategy's name, in
// ascending channel ID. One model for the process (getRecShowModel). Its
// rows come from the group tree (Initdata, after the plans are loaded and
// when the tree's marks are reloaded) and follow the engine: a channel the
// engine takes in (its InsertChannelInfo, connected by the main window's
// start of local recording) joins, one that leaves (stopRecordForDelChannel)
// goes. The rows refer to the group tree's channel objects and never own
// them; a channel whose strategy is gone shows empty strategy cells, one
// deleted without telling reads as nothing. Main thread only.
#pragma once

#include "localrecord/engine/LocalRecChannelTable.h"

class LocalRecShowModel : public LocalRecChannelTable {
  Q_OBJECT

 public:
  static constexpr int kColumnCount = 5;  // QVStrategyCells's channel columns

  // The process-wide model, made on first use (main thread) and deleted
  // with the application object.
  static LocalRecShowModel* getRecShowModel();

  explicit LocalRecShowModel(QObject* parent = nullptr);

  // The rows afresh: every channel of the tree that holds a strategy and
  // that the current user may schedule; a reset.
  void Initdata();
  // Adds the channel's row unless a row has its ID; no reset.
  void insertNewRow(qvChannelData* channel);
  // Drops the row of the channel's ID, if any, with a reset.
  void removeitem(qvChannelData* channel);
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;

 public slots:
  // A channel joined local recording: its row (unless listed) and a reset.
  void InsertRecChnInfo(qvChannelData* channel);
};
