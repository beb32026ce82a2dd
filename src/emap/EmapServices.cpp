/*
 * Hooks the e-map subsystem into the service and page registries. The table repair is installed as
 * a ready object, while the model and the page are handed over as factories, so neither is built
 * here.
 */
#include "emap/EmapServices.h"

#include <memory>

#include "core/services/QVPageRegistry.h"
#include "core/services/QVServiceApis.h"
#include "core/services/ServiceRegistry.h"
#include "emap/QVEmapPage.h"
#include "emap/data/QVEMapsModel.h"
#include "emap/data/QVEmapObjectTable.h"

namespace {

class EmapTableRepair : public QVTableRepairApi {
 public:
  void repairTables(QSqlQuery* query) override { QVEmapObjectTable::repairEmapObjTable(query); }
};

}  // namespace

void registerEmapServices(ServiceRegistry& registry, DataBaseWrap* db) {
  registry.install<QVTableRepairApi>(std::make_shared<EmapTableRepair>());
  // The maker keeps a copy of the pointer, so a database passed in has to live as long as the
  // maker can be called.
  registry.addMaker<QVEmapApi, QVEMapsModel>(ServiceStage::AccountModels,
                                            [db](QObject* parent) { return new QVEMapsModel(parent, db); });
}

void registerEmapPages(QVPageRegistry& pages) {
  pages.addRow({kPageEmapConfig, QStringLiteral("Emap_Config"), 0, QStringLiteral("Emap Config"),
                QStringLiteral("home/Header/MapTab"), [](QWidget* parent) { return new QVEmapPage(parent); }});
}
