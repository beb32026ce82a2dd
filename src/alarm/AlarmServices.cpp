#include "alarm/AlarmServices.h"

#include <memory>

#include "alarm/QVChannelAlarmConfigTable.h"
#include "alarm/log/QVLog.h"
#include "alarm/log/page/QVLogPage.h"
#include "core/services/QVPageRegistry.h"
#include "core/services/QVServiceApis.h"
#include "core/services/ServiceRegistry.h"

namespace {

class ChannelAlarmRows : public QVChannelAlarmRowsApi {
 public:
  bool addAlarmConfig(qvDataBase& db, const QList<qvChannelData*>& channels) override {
    return QVChannelAlarmConfigTable::addAlarmConfig(&db, channels);
  }
};

}  // namespace

void registerAlarmServices(ServiceRegistry& registry, DataBaseWrap* db) {
  registry.addMaker<QVChannelAlarmConfigTable>(ServiceStage::Registry,
                                               [](QObject*) { return std::make_shared<QVChannelAlarmConfigTable>(); });
  registry.install<QVChannelAlarmRowsApi>(std::make_shared<ChannelAlarmRows>());
  registry.install<QVLogApi, QVOperationLogApi>(std::make_shared<QVLog>(db));
}

void registerAlarmPages(QVPageRegistry& pages) {
  pages.addRow({kPageLocalLog, QStringLiteral("Local_Log"), 744, {}, QStringLiteral("home/Header/LogTab"),
                [](QWidget* parent) { return new QVLogPage(parent); }});
  pages.addRow({kPageAlarmConfig, QStringLiteral("Alarm_Config"), 652, {}, QStringLiteral("home/Header/AlarmConfigTab"), {}});
}
