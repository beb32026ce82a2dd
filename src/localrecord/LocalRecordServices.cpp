#include "localrecord/LocalRecordServices.h"

#include <memory>

#include "core/services/QVPageRegistry.h"
#include "core/services/ServiceRegistry.h"
#include "localrecord/QVLocalRecordRepair.h"
#include "localrecord/index/QVLocalRecordFileInfosMng.h"
#include "localrecord/index/QVLocalRecordIndexSearch.h"
#include "localrecord/plans/localrecordscheduleModelMng.h"
#include "localrecord/qvLocalRecordSchedule.h"

void registerLocalRecordServices(ServiceRegistry& registry, DataBaseWrap* db) {
  registry.addMaker<QVRecordPlanApi, localrecordscheduleModelMng>(
      ServiceStage::Services, [db](QObject* parent) { return new localrecordscheduleModelMng(parent, db); });
  registry.addMaker<QVLocalRecordRepairApi>(ServiceStage::Services,
                                           [db](QObject*) { return std::make_shared<QVLocalRecordRepair>(db); });
  registry.addObjectMaker<QVLocalRecordFileInfosMng>(
      ServiceStage::Services, [db](QObject* parent) { return new QVLocalRecordFileInfosMng(parent, db); });
  registry.install<QVLocalRecordIndexApi>(std::make_shared<QVLocalRecordIndexSearch>(db));
}

void registerLocalRecordPages(QVPageRegistry& pages) {
  pages.addRow({kPageLocalRecord, QStringLiteral("Local_Record"), 1152, {}, QStringLiteral("home/Header/RecordTab"),
                [](QWidget* parent) { return new qvLocalRecordSchedule(parent); }});
}
