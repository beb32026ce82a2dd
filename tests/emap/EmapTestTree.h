// What the e-map tests share: the sample group tree of device management's
// tests (channels 20 to 24), built into a real group tree model and
// installed as the tree the e-map model reaches (QVTreeModelBase,
// QVGroupTreeLookupApi) for the life of the object; and a receiver of the
// start-up load that answers 1048 and 1049 as the service registry does.
#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

#include "core/CoreTestSupport.h"
#include "device/models/qvTreeModel.h"

class QVEMapsModel;
class qvChannelData;

namespace qvtest {

class EmapTestTree {
 public:
  EmapTestTree();
  ~EmapTestTree();
  EmapTestTree(const EmapTestTree&) = delete;
  EmapTestTree& operator=(const EmapTestTree&) = delete;

  qvChannelData* channel(quint64 id) const { return model.getChForID(id); }
  // The channels carrying the on-map mark, by ID.
  QList<quint64> marked() const;

  qvTreeModel model;
};

// Calls createList on 1048 and initChMap on 1049 (operation 3, whatever the
// flag), recording each event with the marks the tree then shows.
class EmapStartupReceiver : public DbEventRecorder {
 public:
  EmapStartupReceiver(QVEMapsModel& maps, const EmapTestTree& tree);
  QList<quint64> marksAfterMaps;  // when 1048 was handled
  QList<quint64> marksAfterObjects;  // when 1049 was handled
};

}  // namespace qvtest
