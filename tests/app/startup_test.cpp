// The registry's start-up over a real database: the group tree model's two
// loads and then the e-map loads run on the one database thread in order;
// the last one builds the tree, and the main window gets event 1039 once.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QSqlQuery>
#include <memory>

#include "alarm/QVChannelAlarmConfigTable.h"
#include "core/CoreTestSupport.h"
#include "core/DataBaseWrap.h"
#include "core/Model_ServiceLocator.h"
#include "core/qvDataBase.h"
#include "core/qvTreeNodes.h"
#include "device/qvTreeModel.h"
#include "emap/QVEmapObjectTable.h"
#include "support/qt/SqliteShell.h"
#include "support/qt/QtTestWait.h"
#include "wrapper/qt/CustomEvents.h"

namespace qvtest {
namespace {

}  // namespace
}  // namespace qvtest

// The e-map model's loads (its class belongs to the e-map, which this
// program does not link): queued behind the tree's on the database thread.
class QVEMapsModel : public QObject, public QVEmapApi {
 public:
  QVEMapsModel(QObject* parent, DataBaseWrap* db) : QObject(parent), m_db(db) {}
  void init(QObject* receiver) override {
    m_db->postSqlexec([receiver](QSqlQuery*, bool ok) { qvPostDataBaseEvent(EVT_EMAPS_RESULT, 3, ok, receiver); });
    m_db->postSqlexec(
        [receiver](QSqlQuery*, bool ok) { qvPostDataBaseEvent(EVT_EMAP_OBJECTS_LOADED, 3, ok, receiver); });
  }
  void createList() override { ++lists; }
  void initChMap() override { ++maps; }
  int lists = 0;
  int maps = 0;

 private:
  DataBaseWrap* m_db;
};

namespace qvtest {
namespace {

// The real tree model and alarm linkage table; an e-map stand-in; nothing
// else (the registry keeps those getters null).
class StartUpFactory : public QVServiceFactory {
 public:
  explicit StartUpFactory(DataBaseWrap* db) : db(db) {}
  DataBaseWrap* db;
  QVEMapsModel* emap = nullptr;

  std::shared_ptr<qvChannelAlarm> makeChannelAlarm(QVChannelAlarmApi*&) override { return nullptr; }
  std::shared_ptr<QVChannelAlarmConfigTable> makeChannelAlarmConfigTable() override {
    return std::make_shared<QVChannelAlarmConfigTable>();
  }
  qvAccountTableModel* makeAccountModel(QObject*, QVAccountModelApi*&) override { return nullptr; }
  QVDevForCMSLogins* makeDevForCMSLogins(QObject*) override { return nullptr; }
  Model_MsgHelper* makeMsgHelper(QVNoticeApi*&) override { return nullptr; }
  QVStyleSheet* makeStyleSheet(QObject*) override { return nullptr; }
  QVEquipmentModel* makeEquipmentModel(QObject*, QVDeviceListApi*&) override { return nullptr; }
  qvTreeModel* makeTreeModel(QObject* parent, qvTreeModelBase*& api) override {
    auto* model = new qvTreeModel(parent, db);
    api = model;
    return model;
  }
  QVOnlineDevicesModel* makeOnlineModel(QObject*) override { return nullptr; }
  QVEMapsModel* makeEmapModel(QObject* parent, QVEmapApi*& api) override {
    emap = new QVEMapsModel(parent, db);
    api = emap;
    return emap;
  }
  DevMsgDistributor* makeMsgDistributor(QObject*) override { return nullptr; }
  QVCruisePlans* makeCruisePlans(QObject*) override { return nullptr; }
  FaceOperateObj* makeFaceOperateObj(QObject*) override { return nullptr; }
  QVPicOperateObj* makePicOperateObj(QObject*) override { return nullptr; }
  QVLocalRecordFileInfosMng* makeLocalRecFiles(QObject*) override { return nullptr; }
  localrecordscheduleModelMng* makeLocalRecSchMng(QObject*, QVRecordPlanApi*&) override { return nullptr; }
  qvLocalTreeModel* makeLocalTreeModel(QObject*) override { return nullptr; }
  QvSplashScreen* makeSplashScreen() override { return nullptr; }
  std::shared_ptr<QVCurUserRight> makeUserRight(QVUser*, QVUserRightApi*&) override { return nullptr; }
  void repairEmapObjTable(QSqlQuery* query) override { QVEmapObjectTable::repairEmapObjTable(query); }
  void setDeviceLoginType(bool&, int&, int&, QString&, const QString&) override {}
};

class MainWindowStandIn : public QObject, public QVMainWindowApi {
 public:
  QObject* windowObject() override { return this; }
  void openSubWindow(int page) override { pages << page; }
  QList<int> pages;
  int servicesReady = 0;
  int treeRowsAtReady = -1;

 protected:
  void customEvent(QEvent* event) override {
    if (int(event->type()) != EVT_SERVICES_READY) return;
    ++servicesReady;
    auto* tree = static_cast<qvTreeModel*>(Model_ServiceLocator::groupTree());
    treeRowsAtReady = tree->rowCount(tree->index(0, 0));
  }
};

TEST(StartUp, TreeLoadsThenEmapLoadsThenOneServicesReady) {
  TestDatabase db;
  bool written = false;
  db.wrap()->sendSqlexec([&written](QSqlQuery*, bool ok) {
    qvDataBase connection;
    written = ok && connection.execSql(QStringLiteral("INSERT INTO TGroup(ID, Name, parentID) VALUES(1, 'All', 0)")) &&
              connection.execSql(QStringLiteral("INSERT INTO TGroup(ID, Name, parentID) VALUES(2, 'NVR', 1)")) &&
              connection.execSql(QStringLiteral("INSERT INTO TGroupChannel(Name, GroupID, DeviceID, NO) VALUES('CH1', 2, 1, 0)")) &&
              connection.execSql(QStringLiteral("INSERT INTO TGroupChannel(Name, GroupID, DeviceID, NO) VALUES('CH2', 2, 1, 1)"));
  });
  ASSERT_TRUE(written);

  auto factory = std::make_shared<StartUpFactory>(db.wrap());
  Model_ServiceLocator::setServiceFactory(factory);
  Model_ServiceLocator::qv_nLoginType = 0;
  {
    Model_ServiceLocator registry;
    registry.createUserServices();
    registry.createServices();
    MainWindowStandIn window;
    Model_ServiceLocator::setMainWnd(&window);
    registry.initServices();
    ASSERT_TRUE(waitUntil([&] { return window.servicesReady > 0; }));
    ASSERT_TRUE(drain(db.wrap()));
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(window.servicesReady, 1);
    EXPECT_EQ(window.pages, QList<int>{0});
    EXPECT_EQ(window.treeRowsAtReady, 1) << "the tree is built before the services count as ready";
    EXPECT_EQ(factory->emap->lists, 1);
    EXPECT_EQ(factory->emap->maps, 1);

    auto* tree = static_cast<qvTreeModel*>(Model_ServiceLocator::groupTree());
    const QModelIndex nvr = tree->index(0, 0, tree->index(0, 0));
    EXPECT_EQ(tree->data(nvr).toString(), QStringLiteral("NVR"));
    EXPECT_EQ(tree->rowCount(nvr), 2);
  }
  Model_ServiceLocator::setServiceFactory(nullptr);
}

// A database file written before the e-map objects had a picture type gets
// the column (0 in every row) before the services start; a current one is
// left alone.
TEST(StartUp, RepairDbAddsTheMissingPictureTypeColumn) {
  TestDatabase db;
  const QString path = db.path();
  ASSERT_EQ(sqlite3(path, QStringLiteral("INSERT INTO TEmap(ID, Name) VALUES(1, 'Floor');"
                                         "INSERT INTO TEmapObject(EmapID, Name, picType) VALUES(1, 'cam', 3);"))
                .exitCode,
            0);
  auto factory = std::make_shared<StartUpFactory>(db.wrap());
  Model_ServiceLocator::setServiceFactory(factory);
  Model_ServiceLocator::repairDB(db.wrap());
  EXPECT_EQ(sqlite3Value(path, QStringLiteral("SELECT picType FROM TEmapObject")), QStringLiteral("3"));

  ASSERT_TRUE(drain(db.wrap()));
  ASSERT_EQ(sqlite3(path, QStringLiteral("ALTER TABLE TEmapObject DROP COLUMN picType;"
                                         "INSERT INTO TEmapObject(EmapID, Name) VALUES(1, 'door');"))
                .exitCode,
            0);
  Model_ServiceLocator::repairDB(db.wrap());
  EXPECT_EQ(sqlite3(path, QStringLiteral("SELECT Name, picType FROM TEmapObject ORDER BY ID")).rows(),
            (QStringList{"cam|0", "door|0"}));
  Model_ServiceLocator::setServiceFactory(nullptr);
}

}  // namespace
}  // namespace qvtest
