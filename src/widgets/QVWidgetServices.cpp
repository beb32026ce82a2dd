#include "widgets/QVWidgetServices.h"

#include <memory>

#include "core/services/QVServiceApis.h"
#include "core/services/ServiceRegistry.h"
#include "widgets/Model_MsgHelper.h"
#include "widgets/QVStyleSheet.h"
#include "widgets/WaitingDialogMaker.h"

void registerWidgetServices(ServiceRegistry& registry) {
  // Without a parent: the notices outlive the registry's other services.
  registry.addMaker<QVNoticeApi>(ServiceStage::UserServices, [](QObject*) { return new Model_MsgHelper(); });
  registry.addMaker<QVStyleSheet>(ServiceStage::UserServices, &makeStyleSheetService);
  registry.install<QVWaitingDialogMakerApi>(std::make_shared<WaitingDialogMaker>());
}

QVStyleSheet* makeStyleSheetService(QObject* parent) { return new QVStyleSheet(parent); }
