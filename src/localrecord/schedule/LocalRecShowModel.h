// The read-only table of the channels that hold a local-record strategy, as
// the schedule page shows it below the grid: row number, device, channel,
// the strategy's stream and the strategy's name, in ascending channel ID.
// Only channels the current user may schedule are listed. The rows refer to
// the group tree's channel objects and are rebuilt from the tree
// (Initdata); a channel whose strategy is gone shows empty strategy cells.
// Main thread only.
#pragma once

#include <QAbstractTableModel>
#include <QMap>
#include <QStringList>

class qvChannelData;

class LocalRecShowModel : public QAbstractTableModel {
  Q_OBJECT

 public:
  static constexpr int kColumnCount = 5;

  explicit LocalRecShowModel(QObject* parent = nullptr);

  // The rows afresh: every channel of the tree that holds a strategy and
  // that the current user may schedule.
  void Initdata();
  // Adds the channel's row unless it is listed.
  void insertNewRow(qvChannelData* channel);
  // Drops the row of the channel, if any.
  void removeitem(qvChannelData* channel);
  qvChannelData* channelAt(int row) const;

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;

 private:
  QStringList m_headers;
  QMap<quint64, qvChannelData*> m_channels;
};
