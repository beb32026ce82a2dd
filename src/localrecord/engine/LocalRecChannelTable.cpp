/*
 * Serves a map sorted by channel ID as a flat table: a row is a position in key order, and rows or
 * columns out of range get null, an invalid index or an empty value.
 */
#include "localrecord/engine/LocalRecChannelTable.h"

#include <iterator>

LocalRecChannelTable::LocalRecChannelTable(QStringList headers, QObject* parent)
    : QAbstractTableModel(parent), m_headers(std::move(headers)) {}

qvChannelData* LocalRecChannelTable::channelAt(int row) const {
  if (row < 0 || row >= m_channels.size()) return nullptr;
  // The map has no access by position, so this walks from the start, one step per row. A deleted
  // channel's row gives null.
  return *std::next(m_channels.cbegin(), row);
}

int LocalRecChannelTable::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : m_channels.size(); }

int LocalRecChannelTable::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : m_headers.size();
}

QModelIndex LocalRecChannelTable::index(int row, int column, const QModelIndex& parent) const {
  if (parent.isValid() || row < 0 || row >= m_channels.size() || column < 0 || column >= m_headers.size())
    return QModelIndex();
  return createIndex(row, column, channelAt(row));
}

QVariant LocalRecChannelTable::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= m_headers.size())
    return QVariant();
  return m_headers.at(section);
}
