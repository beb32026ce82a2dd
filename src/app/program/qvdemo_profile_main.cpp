// qvdemo_profile: prepares the database of the demo profile that ./run
// starts qvclient on. It copies the shipped database when the profile has
// none yet and stores one device (with its group under the top group), the
// way the add-device dialog stores it, so that the first start of the
// client already holds the device simulator.
//
// Usage: qvdemo_profile <database> <shipped default.db> <name> <address> <port> <user> <password>
// Exit code 0 when the device is stored (or the profile already holds a
// device), 1 otherwise.
#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QTimer>

#include "app/QVAppStartup.h"
#include "core/db/DataBaseWrap.h"
#include "events/CustomEvents.h"
#include "core/device/DeviceIteminfo.h"
#include "core/device/QVEquipmentTable.h"
#include "core/tree/qvTreeNodes.h"

namespace {

Q_LOGGING_CATEGORY(lcDemo, "qv.app.demo")

// Ends the wait when the table's result event comes.
class StoreResult : public QObject {
 public:
  QEventLoop loop;
  bool ok = false;

 protected:
  void customEvent(QEvent* event) override {
    if (auto* result = dynamic_cast<QDataBaseEvent*>(event)) ok = result->m_ok;
    loop.quit();
  }
};

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const QStringList args = app.arguments();
  if (args.size() != 8) {
    qCCritical(lcDemo) << "usage: qvdemo_profile <database> <default.db> <name> <address> <port> <user> <password>";
    return 1;
  }
  const QString database = args.at(1);
  if (!QFileInfo::exists(database)) {
    QDir().mkpath(QFileInfo(database).absolutePath());
    if (!QFile::copy(args.at(2), database)) {
      qCCritical(lcDemo) << "cannot copy" << args.at(2);
      return 1;
    }
    QFile::setPermissions(database, QFile::ReadOwner | QFile::WriteOwner);
  }

  DataBaseWrap db(database);
  // The devices the profile holds already, read as the device table reads
  // them (the shipped database has the top group the new one hangs from).
  int devices = -1;
  {
    QList<DeviceIteminfo*> stored;
    StoreResult loaded;
    QVEquipmentTable(nullptr, &db).getDevices(stored, &loaded);
    QTimer::singleShot(30000, &loaded.loop, &QEventLoop::quit);
    loaded.loop.exec();
    if (loaded.ok) devices = stored.size();
    qDeleteAll(stored);
  }
  if (devices < 0) {
    qCCritical(lcDemo) << "cannot read" << database;
    db.stopWaitSql(nullptr);
    return 1;
  }
  if (devices > 0) {
    db.stopWaitSql(nullptr);
    return 0;
  }

  // The tables of the rows behind a device (group, channels, alarm linkage,
  // rights) come from their subsystems.
  installAppServices(&db);
  DeviceIteminfo device;
  DeviceRecord record;
  record.m_name = args.at(3);
  record.m_address = args.at(4);
  record.m_port = args.at(5).toInt();
  record.m_user = args.at(6);
  record.m_password = args.at(7);
  device.setRecord(record);
  qvGroupData group;
  group.m_name = device.m_name;
  group.m_parentID = 1;
  StoreResult result;
  QVEquipmentTable(nullptr, &db).addDevice(device, group, &result);
  QTimer::singleShot(30000, &result.loop, &QEventLoop::quit);
  result.loop.exec();
  db.stopWaitSql(nullptr);
  removeAppServices();
  if (!result.ok) {
    qCCritical(lcDemo) << "the device could not be stored";
    return 1;
  }
  qCInfo(lcDemo) << "stored device" << device.m_name << "at" << device.m_address << args.at(5);
  return 0;
}
