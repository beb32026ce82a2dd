// Fakes of the services the grid asks when it opens and restores channels:
// the live-view rights (every channel permitted unless refused) and the group
// tree's lookups (channels by ID, and the channels of group nodes), installed
// in the service registry while they live.
#pragma once

#include <QMap>
#include <QSet>
#include <memory>

#include "core/services/QVGroupTreeLookupApi.h"
#include "core/services/QVServiceApis.h"
#include "core/services/ServiceRegistry.h"

namespace previewtest {

class FakeRights : public QVUserRightApi {
 public:
  bool isPermissionChannelLocalRecordSchedule(qvChannelData*) const override { return true; }
  bool isPermissionChannelLiveview(qvChannelData* ch) const override { return !refused.contains(ch); }
  bool isPermissionChannelCapture(qvChannelData* ch) const override { return !noCapture.contains(ch); }
  bool isPermissionChannelRecord(qvChannelData* ch) const override { return !noRecord.contains(ch); }
  QSet<qvChannelData*> refused;
  QSet<qvChannelData*> noCapture;
  QSet<qvChannelData*> noRecord;
};

class FakeTree : public QVGroupTreeLookupApi {
 public:
  QList<qvChannelData*> getAllChannel(qvItemData* node) override { return groups.value(node); }
  // Every valid index names the drop node, of the drop type.
  int objectTypeFromIndex(const QModelIndex& index) const override { return index.isValid() ? dropType : 4; }
  qvItemData* objectPointFromIndex(const QModelIndex& index) const override { return index.isValid() ? dropNode : nullptr; }
  qvChannelData* getChForID(quint64 id) const override { return byId.value(id); }
  QMap<qvItemData*, QList<qvChannelData*>> groups;
  QMap<quint64, qvChannelData*> byId;
  int dropType = 4;
  qvItemData* dropNode = nullptr;
};

// Installs both fakes for its lifetime.
class GridServicesScope {
 public:
  GridServicesScope() {
    ServiceRegistry::instance().install<QVUserRightApi>(rights);
    ServiceRegistry::instance().install<QVGroupTreeLookupApi>(tree);
  }
  ~GridServicesScope() {
    ServiceRegistry::instance().remove<QVUserRightApi>();
    ServiceRegistry::instance().remove<QVGroupTreeLookupApi>();
  }
  GridServicesScope(const GridServicesScope&) = delete;
  GridServicesScope& operator=(const GridServicesScope&) = delete;

  std::shared_ptr<FakeRights> rights = std::make_shared<FakeRights>();
  std::shared_ptr<FakeTree> tree = std::make_shared<FakeTree>();
};

}  // namespace previewtest
