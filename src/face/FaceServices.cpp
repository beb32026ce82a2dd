/*
 * Enters the face code into the two registries it is given: a maker and two finished objects as
 * services, and one row with a widget factory as the page.
 */
#include "face/FaceServices.h"

#include <memory>

#include "core/services/QVPageRegistry.h"
#include "core/services/ServiceRegistry.h"
#include "face/alarmlist/FaceAlarmPanels.h"
#include "face/chooser/QVFaceIDEx.h"
#include "face/service/FaceOperateObj.h"
#include "face/store/FaceCacheCloser.h"

void registerFaceServices(ServiceRegistry& registry) {
  // The maker takes the parent from whoever runs it, unlike the two objects below, which are built
  // right here.
  registry.addMaker<QVFaceOperateApi, FaceOperateObj>(
      ServiceStage::Services, [](QObject* parent) { return std::make_shared<FaceOperateObj>(parent); });
  registry.install<QVFaceCacheApi>(std::make_shared<FaceCacheCloser>());
  registry.install<QVFaceAlarmPanelApi>(std::make_shared<FaceAlarmPanels>());
}

void registerFacePages(QVPageRegistry& pages) {
  pages.addRow({kPageFaceId, QStringLiteral("Face_ID"), 1153, {}, QStringLiteral("home/Header/FaceTab"),
                [](QWidget* parent) { return new QVFaceIDEx(parent); }});
}
