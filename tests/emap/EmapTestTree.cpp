/*
 * Registers one tree model under two interfaces, so the tree found through the registry is the one
 * marked() reads. The receiver runs each start-up step on the maps model first and takes the marks
 * afterwards, so each list shows that step's effect.
 */
#include "emap/EmapTestTree.h"

#include <memory>

#include "device/TreeFixture.h"
#include "core/services/QVGroupTreeLookupApi.h"
#include "core/services/ServiceRegistry.h"
#include "core/tree/qvChannelData.h"
#include "emap/data/QVEMapsModel.h"
#include "events/EventTypes.h"

namespace qvtest {

EmapTestTree::EmapTestTree() {
  buildTree(model, sampleGroups(), sampleChannels());
  // The deleter does nothing because the model is a member, not a heap object the registry may
  // free.
  ServiceRegistry::instance().install<QVTreeModelBase, QVGroupTreeLookupApi>(
      std::shared_ptr<qvTreeModel>(&model, [](qvTreeModel*) {}));
}

EmapTestTree::~EmapTestTree() {
  // Members are destroyed after this body, so the entries go while the model still exists.
  ServiceRegistry::instance().remove<QVTreeModelBase>();
  ServiceRegistry::instance().remove<QVGroupTreeLookupApi>();
}

QList<quint64> EmapTestTree::marked() const {
  QList<quint64> ids;
  // The result keeps the order of sampleChannels(); a channel the tree lacks is skipped.
  for (const QVChannelRow& row : sampleChannels()) {
    if (const qvChannelData* node = model.getChForID(row.id); node && node->m_onMap) ids << row.id;
  }
  return ids;
}

EmapStartupReceiver::EmapStartupReceiver(QVEMapsModel& maps, const EmapTestTree& tree) {
  // Captures by reference: maps and tree must outlive the last event handled.
  onEvent = [this, &maps, &tree](const DbEvent& event) {
    if (event.op != 3) return;
    if (event.type == EVT_EMAPS_RESULT) {
      maps.createList();
      marksAfterMaps = tree.marked();
    } else if (event.type == EVT_EMAP_OBJECTS_LOADED) {
      maps.initChMap();
      marksAfterObjects = tree.marked();
    }
  };
}

}  // namespace qvtest
