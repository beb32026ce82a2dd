/*
 * Connects local recording to the rest of the program: it registers its services and its page,
 * then starts and stops the disks and the engine. Registration only hands over makers for most
 * services, so their objects come later. Starting relies on the disks service and does nothing
 * without it. It joins both sides: the disks ask the engine what is being recorded, and the engine
 * follows the disks' path changes. The path list is read under its own mutex throughout.
 */
#include "localrecord/LocalRecordServices.h"

#include <QMutexLocker>
#include <memory>

#include "core/services/QVPageRegistry.h"
#include "core/services/QVTextSource.h"
#include "core/services/ServiceRegistry.h"
#include "localrecord/repair/QVLocalRecordRepair.h"
#include "localrecord/engine/LocalRecOperatModel.h"
#include "localrecord/engine/QVLocalRecordHooks.h"
#include "localrecord/engine/QVLocalRecordOperator.h"
#include "localrecord/index/QVLocalRecordFileInfosMng.h"
#include "localrecord/index/QVLocalRecordIndexSearch.h"
#include "localrecord/paths/QVLocalRecordDisks.h"
#include "localrecord/paths/QVRecordPathList.h"
#include "localrecord/paths/qvLocalSetRecPath.h"
#include "localrecord/plans/localrecordscheduleModelMng.h"
#include "localrecord/tab/qvLocalRecordSchedule.h"
#include "localrecord/engine/LocalRecShowModel.h"
#include "widgets/dialogs/Dialog_Base.h"

void registerLocalRecordServices(ServiceRegistry& registry, DataBaseWrap* db) {
  registry.addMaker<QVRecordPlanApi, localrecordscheduleModelMng>(
      ServiceStage::Services, [db](QObject* parent) { return new localrecordscheduleModelMng(parent, db); });
  registry.addMaker<QVLocalRecordRepairApi>(ServiceStage::Services,
                                           [db](QObject*) { return std::make_shared<QVLocalRecordRepair>(db); });
  registry.addObjectMaker<QVLocalRecordFileInfosMng>(
      ServiceStage::Services, [db](QObject* parent) { return new QVLocalRecordFileInfosMng(parent, db); });
  registry.addObjectMaker<QVLocalRecordDisks>(ServiceStage::Services,
                                              [](QObject* parent) { return new QVLocalRecordDisks(parent); });
  // Unlike the makers above, these two objects are built at once, during registration.
  registry.install<QVLocalRecordApi>(std::make_shared<QVLocalRecordHooks>());
  registry.install<QVLocalRecordIndexApi>(std::make_shared<QVLocalRecordIndexSearch>(db));
}

namespace {

// While no record path is current the operator is asked for one first; the
// tab opens once the dialog was left with Save (whatever was saved).
bool recordPathChosen() {
  QVLocalRecordDisks* disks = QVLocalRecordDisks::instance();
  // Without the service or its table there is nothing to choose from, so the page opens without
  // asking.
  if (!disks || !disks->table()) return true;
  {
    // The lock ends with this block, before the dialog: exec() runs an event loop, and holding the
    // mutex through it would block every other user of the path list until the dialog closes.
    QMutexLocker locker(&disks->paths().mutex());
    if (!disks->paths().currentPath().isEmpty()) return true;
  }
  Dialog_Base frame(new qvLocalSetRecPath(disks->table()), coreText(1181));
  return frame.exec() == ResultAccepted;
}

}  // namespace

void registerLocalRecordPages(QVPageRegistry& pages) {
  pages.addRow({kPageLocalRecord, QStringLiteral("Local_Record"), 1152, {}, QStringLiteral("home/Header/RecordTab"),
                [](QWidget* parent) -> QWidget* {
                  // Leaving the dialog other than by accepting it yields no page.
                  if (!recordPathChosen()) return nullptr;
                  return new qvLocalRecordSchedule(parent);
                }});
}

void startLocalRecordDisks() {
  QVLocalRecordDisks* disks = QVLocalRecordDisks::instance();
  if (!disks) return;
  QVLocalRecordOperator* engine = QVLocalRecordOperator::getLocalRecOperator();
  // Recycling never takes a file the engine writes; the current path does
  // not change under a recording.
  disks->setRecorder([engine] { return engine && engine->isRecord(); },
                     [engine](const QString& path) { return engine && engine->isOpenPath(path); });
  // Started only after setRecorder(), so the disks can ask about recordings and open files from
  // their first step.
  disks->start();
  // A path the model already has is kept; only an empty one is filled from the current path.
  if (LocalRecOperatModel* model = LocalRecOperatModel::getLocalReModel(); model && model->recordPath().isEmpty()) {
    QMutexLocker locker(&disks->paths().mutex());
    model->setRecordPath(disks->paths().currentPath());
  }
  // The unique connection keeps a second start from delivering each path change twice.
  QObject::connect(disks, &QVLocalRecordDisks::recordPathChanged, engine, &QVLocalRecordOperator::onDiskPathChange,
                   Qt::UniqueConnection);
  // The schedule page's recording list takes in the channels the engine
  // takes in.
  engine->setRecordingList(LocalRecShowModel::getRecShowModel());
  // Comes last, when the path, the path-change connection and the recording list are in place.
  engine->RecordScheRun();
}

void stopLocalRecordDisks() {
  // The engine's passes stop before the disks they work with. Either may be absent, and the other
  // is still stopped.
  if (QVLocalRecordOperator* engine = QVLocalRecordOperator::made()) engine->stopPasses();
  if (QVLocalRecordDisks* disks = QVLocalRecordDisks::instance()) disks->stop();
}
