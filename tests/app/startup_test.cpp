// The registry's start-up over a real database, with the subsystems'
// services registered as the application registers them: the group tree model's two
// loads and then the e-map loads run on the one database thread in order;
// the last one builds the tree, and the main window gets event 1039 once.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QSqlQuery>
#include <memory>

#include "AppTestServices.h"
#include "app/QVAppStartup.h"
#include "core/CoreTestSupport.h"
#include "core/db/DataBaseWrap.h"
#include "core/db/qvDataBase.h"
#include "core/services/Model_ServiceLocator.h"
#include "core/services/QVGroupChannelStoreApi.h"
#include "core/services/QVPageRegistry.h"
#include "core/services/QVShellPageApis.h"
#include "core/tree/qvChannelData.h"
#include "core/tree/qvTreeNodes.h"
#include "device/models/qvTreeModel.h"
#include "emap/data/QVEMapsModel.h"
#include "emap/data/QVEmapObjectTable.h"
#include "playback/picture/QVPicOperateObj.h"
#include "support/qt/QtTestWait.h"
#include "support/qt/SqliteShell.h"
#include "events/CustomEvents.h"

namespace qvtest {
namespace {

// Starts the registry and waits until the window was told the services are
// ready and nothing is left on the database thread or in the event queue.
bool startUntilReady(Model_ServiceLocator& registry, MainWindowStandIn& window, DataBaseWrap* db) {
  startRegistry(registry, window);
  if (!waitUntil([&] { return window.servicesReady > 0; }) || !drain(db)) return false;
  QCoreApplication::sendPostedEvents();
  return true;
}

TEST(StartUp, TreeLoadsThenEmapLoadsThenOneServicesReady) {
  TestDatabase db;
  bool written = false;
  db.wrap()->sendSqlexec([&written](QSqlQuery*, bool ok) {
    qvDataBase connection;
    written = ok && connection.execSql(QStringLiteral("INSERT OR REPLACE INTO TGroup(ID, Name, parentID) VALUES(1, 'All', 0)")) &&
              connection.execSql(QStringLiteral("INSERT INTO TGroup(ID, Name, parentID) VALUES(2, 'NVR', 1)")) &&
              connection.execSql(QStringLiteral("INSERT INTO TGroupChannel(Name, GroupID, DeviceID, NO) VALUES('CH1', 2, 1, 0)")) &&
              connection.execSql(QStringLiteral("INSERT INTO TGroupChannel(Name, GroupID, DeviceID, NO) VALUES('CH2', 2, 1, 1)"));
  });
  ASSERT_TRUE(written);

  installAppServices(db.wrap());
  AppStandIns standIns(db.wrap());
  {
    MainWindowStandIn window;
    Model_ServiceLocator registry;
    ASSERT_TRUE(startUntilReady(registry, window, db.wrap()));
    EXPECT_EQ(window.servicesReady, 1);
    EXPECT_EQ(window.pages, QList<int>{0});
    EXPECT_EQ(window.treeRowsAtReady, 1) << "the tree is built before the services count as ready";
    EXPECT_EQ(standIns.emap->lists, 1);
    EXPECT_EQ(standIns.emap->maps, 1);

    qvTreeModel* tree = Model_ServiceLocator::service<qvTreeModel>();
    const QModelIndex nvr = tree->index(0, 0, tree->index(0, 0));
    EXPECT_EQ(tree->data(nvr).toString(), QStringLiteral("NVR"));
    EXPECT_EQ(tree->rowCount(nvr), 2);

    // The live view offers page 0 and takes the shell's calls; a channel's
    // stream type that a page changes is written to its row.
    EXPECT_TRUE(QVPageRegistry::instance().isOffered(kPageMainview));
    EXPECT_NE(Model_ServiceLocator::service<QVLiveViewPageApi>(), nullptr);
    QVGroupChannelStoreApi* store = Model_ServiceLocator::service<QVGroupChannelStoreApi>();
    ASSERT_NE(store, nullptr);
    auto* ch2 = qobject_cast<qvChannelData*>(tree->objectPointFromIndex(tree->index(1, 0, nvr)));
    ASSERT_NE(ch2, nullptr);
    ch2->m_streamType = 2;
    EXPECT_TRUE(store->modChannel(*ch2));
    EXPECT_EQ(sqlite3Value(db.path(), QStringLiteral("SELECT StreamType FROM TGroupChannel WHERE Name = 'CH2'")),
              QStringLiteral("2"));

    // Remote playback's picture service is made once, by the registry, and
    // is the object the device objects hand their picture replies to.
    QVPicOperateObj* pictures = Model_ServiceLocator::service<QVPicOperateObj>();
    ASSERT_NE(pictures, nullptr);
    EXPECT_EQ(pictures->parent(), &registry);
    EXPECT_EQ(Model_ServiceLocator::serviceObject<QVPictureReplyApi>(), pictures);
  }
  removeAppServices();
}

// With the e-map model the subsystem registers, the start-up's last load
// reads the maps and marks the channels that lie on a map, and the start-up
// still ends with one services-ready event.
TEST(StartUp, TheEmapModelLoadsItsMapsAndMarksTheChannelsOnThem) {
  TestDatabase db;
  ASSERT_EQ(sqlite3(db.path(), QStringLiteral("INSERT OR REPLACE INTO TGroup(ID, Name, parentID) VALUES(1, 'All', 0);"
                                              "INSERT INTO TGroup(ID, Name, parentID) VALUES(2, 'NVR', 1);"
                                              "INSERT INTO TGroupChannel(ID, Name, GroupID, DeviceID, NO) "
                                              "VALUES(11, 'CH1', 2, 1, 0), (12, 'CH2', 2, 1, 1);"
                                              "INSERT INTO TEmap(ID, Name) VALUES(3, 'Floor');"
                                              "INSERT INTO TEmapObject(EmapID, Type, ChannelID) VALUES(3, 0, 12);"))
                .exitCode,
            0);
  installAppServices(db.wrap());
  AppStandIns standIns(db.wrap());
  // The subsystem's own model in place of the stand-in.
  ServiceRegistry::instance().addMaker<QVEmapApi, QVEMapsModel>(
      ServiceStage::AccountModels, [&db](QObject* parent) { return new QVEMapsModel(parent, db.wrap()); });
  {
    MainWindowStandIn window;
    Model_ServiceLocator registry;
    ASSERT_TRUE(startUntilReady(registry, window, db.wrap()));
    EXPECT_EQ(window.servicesReady, 1);
    QVEMapsModel* maps = Model_ServiceLocator::service<QVEMapsModel>();
    ASSERT_NE(maps, nullptr);
    EXPECT_EQ(maps->toList().size(), 1);
    qvTreeModel* tree = Model_ServiceLocator::service<qvTreeModel>();
    EXPECT_FALSE(tree->getChForID(11)->m_onMap);
    EXPECT_TRUE(tree->getChForID(12)->m_onMap);
  }
  removeAppServices();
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
  installAppServices(db.wrap());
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
  removeAppServices();
}

}  // namespace
}  // namespace qvtest
