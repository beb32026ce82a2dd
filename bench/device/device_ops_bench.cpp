// The device management models at the size of a large site, 1,000 devices
// of 16 channels each, as the pages use them: from the database to an
// expanded (offscreen) tree view through a filter proxy (target under 2 s),
// one filter keystroke with that view (under 100 ms), 1,000 logins updating
// the tree (longest stall of the interface thread under 100 ms), checking
// all 16,000 channels, and deleting one device of 1,000 with its rows; and
// the device table page: from the database to the table of 1,000 devices
// shown and painted, and the longest stall of the interface thread while
// the 1,000 logins answer with that table shown.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTableView>
#include <QTreeView>
#include <memory>

#include "core/db/DataBaseWrap.h"
#include "core/device/DeviceIteminfo.h"
#include "core/services/ServiceRegistry.h"
#include "core/tree/qvTreeModelProxy.h"
#include "core/tree/qvTreeNodes.h"
#include "device/DeviceServices.h"
#include "device/models/QVEquipmentModel.h"
#include "device/models/qvTreeModel.h"
#include "device/table/widget_device_table.h"
#include "support/TempDir.h"
#include "events/EventTypes.h"
#include "support/BuildPaths.h"

namespace {

constexpr int kDevices = 1000;
constexpr int kChannelsPerDevice = 16;

// A database file with the devices, their groups and channels.
struct SiteDatabase {
  qvtest::TempDir dir;
  QString path = QString::fromStdString(dir.file("site.db"));
  SiteDatabase() {
    QFile::copy(QString::fromUtf8(qvtest::BuildPath("QV_DEFAULT_DB")), path);
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    {
      QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("site-writer"));
      db.setDatabaseName(path);
      db.open();
      db.transaction();
      QSqlQuery group(db), device(db), channel(db);
      group.prepare(QStringLiteral("INSERT INTO TGroup(ID, Name, parentID) VALUES(?, ?, 1)"));
      device.prepare(QStringLiteral("INSERT INTO TDevice(ID, Name, Address, Port, ChannelNum, GroupID, "
                                    "IsVirtualDevice) VALUES(?, ?, ?, 34567, 16, ?, 1)"));
      channel.prepare(QStringLiteral("INSERT INTO TGroupChannel(Name, GroupID, DeviceID, NO) VALUES(?, ?, ?, ?)"));
      for (int d = 0; d < kDevices; ++d) {
        const QString name = QStringLiteral("NVR %1").arg(d, 4, 10, QLatin1Char('0'));
        group.addBindValue(d + 2);
        group.addBindValue(name);
        group.exec();
        device.addBindValue(d + 1);
        device.addBindValue(name);
        device.addBindValue(QStringLiteral("10.%1.%2.1").arg(d / 250).arg(d % 250));
        device.addBindValue(d + 2);
        device.exec();
        for (int c = 0; c < kChannelsPerDevice; ++c) {
          channel.addBindValue(QStringLiteral("%1 CH%2").arg(name).arg(c + 1));
          channel.addBindValue(d + 2);
          channel.addBindValue(d + 1);
          channel.addBindValue(c);
          channel.exec();
        }
      }
      db.commit();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("site-writer"));
  }
};

SiteDatabase& site() {
  static SiteDatabase file;
  return file;
}

// The two models loaded as the start-up loads them, registered as the
// registry's services, with a filter proxy and a tree view over the tree.
struct Site {
  explicit Site(DataBaseWrap* db, bool withDevices) : tree(nullptr, db), devices(nullptr, db) {
    ServiceRegistry& r = ServiceRegistry::instance();
    r.install<QVTreeModelBase>(std::shared_ptr<qvTreeModel>(&tree, [](qvTreeModel*) {}));
    r.install<QVDeviceListApi>(std::shared_ptr<QVEquipmentModel>(&devices, [](QVEquipmentModel*) {}));
    r.install<QVGroupRowsApi>(makeGroupRows());
    proxy.setRexType(qvTreeModelProxy::rexChannels);
    proxy.setSourceModel(&tree);
    view.setModel(&proxy);
    view.resize(400, 900);
    view.show();
    Loads loads(*this, withDevices);
    if (withDevices) devices.InitData(&loads);
    tree.InitData(&loads);
    while (loads.pending > 0) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    tree.initModel();
    proxy.update();
    view.expandAll();
    QCoreApplication::processEvents();
  }
  ~Site() {
    view.setModel(nullptr);
    ServiceRegistry& r = ServiceRegistry::instance();
    r.remove<QVTreeModelBase>();
    r.remove<QVDeviceListApi>();
    r.remove<QVGroupRowsApi>();
  }

  struct Loads : QObject {
    Loads(Site& s, bool withDevices) : site(s), pending(withDevices ? 3 : 2) {}
    void customEvent(QEvent* event) override {
      const int type = int(event->type());
      if (type == EVT_DEVICE_TABLE_RESULT) site.devices.InitListParam();
      if (type == EVT_GROUPS_LOADED) site.tree.copyGroupData(site.tree.groupMap(), true);
      if (type == EVT_GROUP_CHANNELS_RESULT) site.tree.copyChannelData();
      --pending;
    }
    Site& site;
    int pending;
  };

  qvTreeModel tree;
  QVEquipmentModel devices;
  qvTreeModelProxy proxy{false};
  QTreeView view;
};

void BM_DatabaseToExpandedTreeView(benchmark::State& state) {
  DataBaseWrap db(site().path);
  for (auto _ : state) {
    auto s = std::make_unique<Site>(&db, false);
    if (s->proxy.rowCount(s->proxy.index(0, 0)) != kDevices) state.SkipWithError("tree incomplete");
    state.PauseTiming();
    s.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_DatabaseToExpandedTreeView)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void BM_FilterKeystroke(benchmark::State& state) {
  DataBaseWrap db(site().path);
  Site s(&db, false);
  int n = 0;
  double filter = 0, expand = 0;
  for (auto _ : state) {
    // Typing one more character, then taking it back.
    QElapsedTimer step;
    step.start();
    s.proxy.setRegExp(QRegExp(n++ % 2 ? QStringLiteral("NVR 05") : QStringLiteral("NVR 0")));
    s.proxy.update();
    filter += step.nsecsElapsed() / 1e6;
    step.restart();
    s.view.expandAll();
    QCoreApplication::processEvents();
    expand += step.nsecsElapsed() / 1e6;
  }
  state.counters["filter_ms"] = filter / n;
  state.counters["expand_and_paint_ms"] = expand / n;
}
BENCHMARK(BM_FilterKeystroke)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);


// Each login reply: the channels' states and the group's icon, then the
// interface thread's pending work; the longest of them is the stall.
// Every device's login reply in turn (with its row in the device list when
// asked), each followed by the interface thread's pending work; the longest
// of them, in milliseconds.
double answerLogins(Site& s, bool deviceRows) {
  double longest = 0;
  for (DeviceIteminfo* dev : s.devices.deviceList()) {
    QElapsedTimer one;
    one.start();
    dev->m_devType = 4;
    dev->m_connected = true;
    dev->m_connState = 0;
    if (deviceRows) emit dev->updateChannelNumAndDevType(dev, false);
    s.tree.updateChStates(dev, -1, true, 0);
    s.tree.updateGrpIconStatusForDev(dev);
    QCoreApplication::processEvents();
    longest = std::max(longest, one.nsecsElapsed() / 1e6);
  }
  return longest;
}

void BM_ThousandLoginsUpdateTheTree(benchmark::State& state) {
  DataBaseWrap db(site().path);
  Site s(&db, true);
  double longest = 0;
  for (auto _ : state) longest = std::max(longest, answerLogins(s, false));
  state.counters["longest_stall_ms"] = longest;
}
BENCHMARK(BM_ThousandLoginsUpdateTheTree)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

void BM_CheckAllChannels(benchmark::State& state) {
  DataBaseWrap db(site().path);
  Site s(&db, false);
  for (auto _ : state) {
    s.tree.AllChannelCheck();
    QCoreApplication::processEvents();
  }
  state.counters["channels"] = double(s.tree.getmChannel().size());
}
BENCHMARK(BM_CheckAllChannels)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// The delete of one device runs its transaction first, then the lists and
// the tree; each round deletes the next device of a fresh copy's list.
void BM_DeleteOneOfThousandDevices(benchmark::State& state) {
  qvtest::TempDir dir;
  const QString path = QString::fromStdString(dir.file("delete.db"));
  QFile::copy(site().path, path);
  QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
  DataBaseWrap db(path);
  Site s(&db, true);
  for (auto _ : state) {
    if (!s.devices.deleteDeviceInfo(0)) state.SkipWithError("delete refused");
    QCoreApplication::processEvents();
  }
  state.counters["devices_left"] = double(s.devices.rowCount());
}
BENCHMARK(BM_DeleteOneOfThousandDevices)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);

// The device table page over the loaded device list, shown and painted:
// the table is usable when its rows are laid out and drawn.
struct TablePage {
  explicit TablePage(DataBaseWrap* db) : page(nullptr, db) {
    page.resize(1600, 900);
    page.show();
    QCoreApplication::processEvents();
    page.tableView()->viewport()->repaint();
  }
  widget_device_table page;
};

void BM_DatabaseToUsableDeviceTable(benchmark::State& state) {
  DataBaseWrap db(site().path);
  for (auto _ : state) {
    auto s = std::make_unique<Site>(&db, true);
    auto table = std::make_unique<TablePage>(&db);
    if (table->page.tableView()->model()->rowCount() != kDevices) state.SkipWithError("table incomplete");
    state.PauseTiming();
    table.reset();
    s.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_DatabaseToUsableDeviceTable)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// Each login reply as the device object delivers it (the device list's row,
// the channels' states and the group's icon), then the interface thread's
// pending work with the table shown; the longest of them is the stall.
void BM_ThousandLoginsAnswerWithTheTable(benchmark::State& state) {
  DataBaseWrap db(site().path);
  Site s(&db, true);
  TablePage table(&db);
  double longest = 0;
  for (auto _ : state) longest = std::max(longest, answerLogins(s, true));
  state.counters["longest_stall_ms"] = longest;
}
BENCHMARK(BM_ThousandLoginsAnswerWithTheTable)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

}  // namespace
