/*
 * Serves a read-only table of scheduled channels, its cells produced by QVStrategyCells from the
 * channel objects at each request. Initdata fills the rows from the group tree, while
 * InsertRecChnInfo and removeitem change single rows between two fillings. The rows are keyed by
 * channel ID, which makes repeated additions harmless. Each change is wrapped in a model reset.
 */
#include "localrecord/engine/LocalRecShowModel.h"

#include <QCoreApplication>

#include "core/services/Model_ServiceLocator.h"
#include "core/services/QVServiceApis.h"
#include "core/tree/qvChannelData.h"
#include "localrecord/plans/QVStrategyCells.h"

LocalRecShowModel* LocalRecShowModel::getRecShowModel() {
  static QPointer<LocalRecShowModel> model;
  // Null again once the application object has deleted the model, its child.
  if (!model) model = new LocalRecShowModel(QCoreApplication::instance());
  return model;
}

LocalRecShowModel::LocalRecShowModel(QObject* parent)
    : LocalRecChannelTable(QVStrategyCells::channelTitles(), parent) {}

void LocalRecShowModel::Initdata() {
  beginResetModel();
  // Afresh, so that a row of a channel that no longer holds a strategy
  // (or was deleted) cannot stay behind.
  m_channels.clear();
  if (QVLocalRecordTreeApi* tree = Model_ServiceLocator::service<QVLocalRecordTreeApi>()) {
    for (qvChannelData* channel : tree->channels())
      if (channel && channel->m_localRecordStrategyID != -1 && QVStrategyCells::maySchedule(channel))
        insertNewRow(channel);
  }
  endResetModel();
}

// Leaves the reset to its caller, so that Initdata can add many rows within one.
void LocalRecShowModel::insertNewRow(qvChannelData* channel) {
  if (!channel || m_channels.contains(channel->m_ID)) return;
  m_channels.insert(channel->m_ID, channel);
}

void LocalRecShowModel::InsertRecChnInfo(qvChannelData* channel) {
  beginResetModel();
  insertNewRow(channel);
  endResetModel();
}

void LocalRecShowModel::removeitem(qvChannelData* channel) {
  if (!channel || !m_channels.contains(channel->m_ID)) return;
  beginResetModel();
  m_channels.remove(channel->m_ID);
  endResetModel();
}

QVariant LocalRecShowModel::data(const QModelIndex& index, int role) const {
  qvChannelData* channel = index.isValid() ? channelAt(index.row()) : nullptr;
  if (!channel) return QVariant();
  if (role == Qt::TextAlignmentRole) return int(Qt::AlignCenter);
  if (role != Qt::DisplayRole) return QVariant();
  // The columns match those of channelCell one to one, without the shift of the record-state
  // table.
  return QVStrategyCells::channelCell(index.column(), index.row(), channel);
}

Qt::ItemFlags LocalRecShowModel::flags(const QModelIndex& index) const {
  return index.isValid() ? Qt::ItemIsSelectable | Qt::ItemIsEnabled : Qt::NoItemFlags;
}
