// The group tree lookups the live view needs to open groups, drops and saved
// channels, answered by the group tree model (the device subsystem registers
// it under this interface).
#pragma once

#include <QList>
#include <QModelIndex>
#include <QtGlobal>

class qvChannelData;
class qvItemData;

class QVGroupTreeLookupApi {
 public:
  virtual ~QVGroupTreeLookupApi() = default;
  // The channels below a node whose group and device both exist, in the
  // model's order.
  virtual QList<qvChannelData*> getAllChannel(qvItemData* node) = 0;
  // The node's item type (2 group, 3 channel); 4 for an invalid index.
  virtual int objectTypeFromIndex(const QModelIndex& index) const = 0;
  virtual qvItemData* objectPointFromIndex(const QModelIndex& index) const = 0;
  // The channel of a TGroupChannel ID, or null.
  virtual qvChannelData* getChForID(quint64 id) const = 0;
};
