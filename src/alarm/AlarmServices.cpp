/*
 * Binds the alarm area's concrete classes to the interface keys other code asks for. Objects that
 * need a QObject parent are handed over as maker lambdas tagged with a stage, while the others are
 * built at once and installed as shared pointers. Pages go in as rows that carry a lambda for
 * their widget. The two pop-up functions stand apart because they need the main window, and they
 * install into the global registry instance, not one passed in.
 */
#include "alarm/AlarmServices.h"

#include <memory>

#include "alarm/area/QVAlarmPanelHooks.h"
#include "alarm/config/QVChannelAlarmConfigTable.h"
#include "alarm/config/qvChannelAlarm.h"
#include "alarm/distribution/DevMsgDistributor.h"
#include "alarm/linkage/QVAlarmLinkage.h"
#include "alarm/linkpage/Widget_AlarmConfig.h"
#include "alarm/list/alarm_tablemodel.h"
#include "alarm/log/QVLog.h"
#include "alarm/log/page/QVLogPage.h"
#include "alarm/popup/QVAlarmVideoPopup.h"
#include "alarm/urgent/Dialog_Alarm.h"
#include "alarm/urgent/QVUrgentAlarmPopup.h"
#include "core/services/QVPageRegistry.h"
#include "core/services/QVServiceApis.h"
#include "core/services/QVShellPageApis.h"
#include "core/services/QVTextSource.h"
#include "core/services/ServiceRegistry.h"

namespace {

constexpr int kUrgentTitleText = 60;

// Wraps a static table function in an object the registry can hold. It keeps no state: the
// caller's database is used and the result comes back unchanged.
class ChannelAlarmRows : public QVChannelAlarmRowsApi {
 public:
  bool addAlarmConfig(qvDataBase& db, const QList<qvChannelData*>& channels) override {
    return QVChannelAlarmConfigTable::addAlarmConfig(&db, channels);
  }
};

}  // namespace

void registerAlarmServices(ServiceRegistry& registry, DataBaseWrap* db) {
  // The lambda captures the pointer, not the database, so a non-null db must still exist whenever
  // the maker runs.
  registry.addMaker<QVChannelAlarmApi>(
      ServiceStage::Registry, [db](QObject* parent) { return new qvChannelAlarm(db, parent); });
  registry.install<QVChannelAlarmRowsApi>(std::make_shared<ChannelAlarmRows>());
  registry.install<QVLogApi, QVOperationLogApi>(std::make_shared<QVLog>(db));
  registry.install<QVAlarmPanelApi>(std::make_shared<QVAlarmPanelHooks>());
  registerAlarmDistributor(registry);
}

void registerAlarmDistributor(ServiceRegistry& registry) {
  // The list first: the distributor drains into it.
  registry.addMaker<alarm_tablemodel>(ServiceStage::Services,
                                      [](QObject* parent) { return new alarm_tablemodel(parent); });
  registry.addMaker<QVAlarmLinkageActions>(ServiceStage::Services,
                                          [](QObject* parent) { return new QVAlarmLinkage(parent); });
  registry.addMaker<QVAlarmDistributorApi, QVAlarmLinkageApi, QVAlarmSwitchesApi>(
      ServiceStage::Services, [](QObject* parent) { return new DevMsgDistributor(parent); });
}

void registerAlarmPages(QVPageRegistry& pages) {
  // Adding a row creates no widget; the page is built when the lambda is called, under the parent
  // given then.
  pages.addRow({kPageLocalLog, QStringLiteral("Local_Log"), 744, {}, QStringLiteral("home/Header/LogTab"),
                [](QWidget* parent) { return new QVLogPage(parent); }});
  pages.addRow({kPageAlarmConfig, QStringLiteral("Alarm_Config"), 652, {}, QStringLiteral("home/Header/AlarmConfigTab"),
                [](QWidget* parent) { return new Widget_AlarmConfig(parent); }});
}

QWidget* makeUrgentAlarmPopup(QWidget* mainWindow) {
  // The title is looked up once, here, so the texts must be available before this call.
  auto* popup = new Dialog_Alarm(coreText(kUrgentTitleText), mainWindow);
  popup->hide();
  ServiceRegistry::instance().install<QVUrgentAlarmApi>(std::make_shared<QVUrgentAlarmPopup>(popup));
  return popup;
}

void makeAlarmVideoPopup(QWidget* mainWindow) {
  ServiceRegistry::instance().install<QVAlarmVideoApi>(std::make_shared<QVAlarmVideoPopup>(mainWindow));
}
