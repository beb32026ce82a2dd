// What the record-state table and the recording list share: rows of the
// group tree's channels in ascending channel ID (never owned; a node deleted
// without telling reads as null), one column per title, indexes that carry
// the row's channel, and the titles as the horizontal header. Main thread.
#pragma once

#include <QAbstractTableModel>
#include <QMap>
#include <QPointer>
#include <QStringList>

#include "core/tree/qvChannelData.h"

class LocalRecChannelTable : public QAbstractTableModel {
 public:
  qvChannelData* channelAt(int row) const;

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  // The row's channel as the index's internal pointer.
  QModelIndex index(int row, int column, const QModelIndex& parent = QModelIndex()) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

 protected:
  LocalRecChannelTable(QStringList headers, QObject* parent);

  QStringList m_headers;
  QMap<quint64, QPointer<qvChannelData>> m_channels;
};
