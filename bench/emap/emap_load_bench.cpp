// The e-map start-up load at the size of a large site: 1,000 maps and
// 50,000 objects (40,000 hot spots of 16,000 channels, 10,000 hot regions)
// read on the database thread as the registry's start-up does (maps, event
// 1048, then hot spots, event 1049), the channel-in-map pairs built and the
// channels marked in a group tree of 1,000 groups of 16 channels, up to
// the e-map tree (offscreen, with its delegate) painted with the marks.
// Target: under 500 ms.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QEvent>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <memory>

#include "core/db/DataBaseWrap.h"
#include "core/services/QVGroupTreeLookupApi.h"
#include "core/services/QVStateIcons.h"
#include "core/services/ServiceRegistry.h"
#include "core/tree/qvChannelData.h"
#include "core/tree/qvTreeModelProxy.h"
#include "device/models/qvTreeModel.h"
#include "emap/data/QVEMapsModel.h"
#include "emap/tree/QVEmapModelDelege.h"
#include "emap/tree/QVEmapTreeView.h"
#include "events/EventTypes.h"
#include "support/BuildPaths.h"
#include "support/TempDir.h"

namespace {

constexpr int kGroups = 1000;
constexpr int kChannelsPerGroup = 16;
// 1,000 groups of 16 give channel ids 1 to 16,000, the range that channelRows, the hot spots and
// markedChannels all run over.
constexpr int kChannels = kGroups * kChannelsPerGroup;
constexpr int kMaps = 1000;
constexpr int kHotSpots = 40000;
constexpr int kRegions = 10000;

// A database file with the maps and their objects.
struct EmapDatabase {
  // Declared before path, because path's initializer calls dir.file and members are initialized in
  // declaration order.
  qvtest::TempDir dir;
  QString path = QString::fromStdString(dir.file("emap.db"));
  EmapDatabase() {
    QFile::copy(QString::fromUtf8(qvtest::BuildPath("QV_DEFAULT_DB")), path);
    // QFile::copy carries over the source's permissions, so a read-only default database would
    // otherwise refuse the inserts.
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    {
      // The inner block destroys the connection object and its three queries before
      // removeDatabase, which needs the connection to be out of use.
      QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("emap-writer"));
      db.setDatabaseName(path);
      db.open();
      // One transaction around the 51,000 inserts; without it SQLite would commit each row on its
      // own.
      db.transaction();
      QSqlQuery map(db), spot(db), region(db);
      map.prepare(QStringLiteral("INSERT INTO TEmap(ID, Name, Path, ZoomRate) VALUES(?, ?, ?, 1.5)"));
      spot.prepare(QStringLiteral("INSERT INTO TEmapObject(CoordinateX, CoordinateY, Type, EmapID, ChannelID, Name) "
                                  "VALUES(?, ?, 0, ?, ?, ?)"));
      region.prepare(QStringLiteral("INSERT INTO TEmapObject(CoordinateX, CoordinateY, Type, EmapID, LinkMapID, Name) "
                                    "VALUES(10, 20, 1, ?, ?, 'door')"));
      for (int m = 1; m <= kMaps; ++m) {
        map.addBindValue(m);
        map.addBindValue(QStringLiteral("Floor %1").arg(m));
        map.addBindValue(QStringLiteral("/maps/%1.png").arg(m));
        map.exec();
      }
      for (int i = 0; i < kHotSpots; ++i) {
        spot.addBindValue(i % 210);
        spot.addBindValue(i % 180);
        // Each map gets 40 hot spots. As 1,000 divides 16,000, a channel's repeats fall on the
        // same map: spots 0, 16000 and 32000 all put channel 1 on map 1. Channels 1 to 8000 get
        // three spots, the others two.
        spot.addBindValue(i % kMaps + 1);
        spot.addBindValue(i % kChannels + 1);
        spot.addBindValue(QStringLiteral("cam %1").arg(i));
        spot.exec();
      }
      for (int i = 0; i < kRegions; ++i) {
        region.addBindValue(i % kMaps + 1);
        // Each region links to the map after its own, and the last wraps round: i = 999 lies on
        // map 1000 and links to map 1.
        region.addBindValue((i + 1) % kMaps + 1);
        region.exec();
      }
      db.commit();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("emap-writer"));
  }
};

// The root takes id 1, so the groups have ids 2 to 1001; channelRows counts on this offset.
QList<QVGroupRow> groupRows() {
  QList<QVGroupRow> rows{{1, 0, QStringLiteral("All")}};
  for (int g = 0; g < kGroups; ++g) rows.append({quint64(g + 2), 1, QStringLiteral("NVR %1").arg(g)});
  return rows;
}

QList<QVChannelRow> channelRows() {
  QList<QVChannelRow> rows;
  for (int id = 1; id <= kChannels; ++id) {
    QVChannelRow row;
    row.id = quint64(id);
    row.name = QStringLiteral("CH%1").arg(id);
    // Ids 1 to 16 give group 2 and id 17 gives group 3, while no runs from 0 to 15 within each
    // group.
    row.groupId = quint64((id - 1) / kChannelsPerGroup + 2);
    row.deviceId = row.groupId;
    row.no = quint64((id - 1) % kChannelsPerGroup);
    rows.append(row);
  }
  return rows;
}

// Hands the load events on as the service registry does.
class LoadReceiver : public QObject {
 public:
  explicit LoadReceiver(QVEMapsModel& maps) : m_maps(maps) {}
  bool done = false;

 protected:
  void customEvent(QEvent* event) override {
    if (int(event->type()) == EVT_EMAPS_RESULT) m_maps.createList();
    if (int(event->type()) == EVT_EMAP_OBJECTS_LOADED) {
      m_maps.initChMap();
      done = true;
    }
  }

 private:
  QVEMapsModel& m_maps;
};

int markedChannels(const qvTreeModel& tree) {
  int marked = 0;
  // The lookup's result is dereferenced unchecked, so every id from 1 to kChannels must be in the
  // tree.
  for (int id = 1; id <= kChannels; ++id) marked += tree.getChForID(quint64(id))->m_onMap ? 1 : 0;
  return marked;
}

void BM_EmapStartUpToTheMarksInTheTree(benchmark::State& state) {
  // Static, so the file is filled once and outside the timed loop.
  static EmapDatabase file;
  QVStateIcons::build();
  DataBaseWrap db(file.path);
  int marked = 0;
  for (auto _ : state) {
    state.PauseTiming();  // the group tree and the page's tree are not the e-map's load
    auto tree = std::make_unique<qvTreeModel>();
    tree->setLoadedRows(groupRows(), channelRows());
    tree->copyGroupData(tree->groupMap(), true);
    tree->copyChannelData();
    tree->initModel();
    // The deleter does nothing because the unique_ptr owns the tree; both registrations must
    // therefore be removed before the iteration ends.
    ServiceRegistry::instance().install<QVTreeModelBase, QVGroupTreeLookupApi>(
        std::shared_ptr<qvTreeModel>(tree.get(), [](qvTreeModel*) {}));
    qvTreeModelProxy proxy(true);
    proxy.setRexType(qvTreeModelProxy::rexChannels);
    proxy.setSourceModel(tree.get());
    proxy.update();
    QVEmapTreeView view;
    QVEmapModelDelege delegate;
    view.setModel(&proxy);
    view.setProxyModel(&proxy);
    view.setItemDelegate(&delegate);
    view.resize(300, 900);
    // Opens the first top-level row and then its first child, so that the later paint has nested
    // rows to draw.
    view.expand(proxy.index(0, 0));
    view.expand(proxy.index(0, 0, proxy.index(0, 0)));
    view.show();
    // Handles the events of showing the view now, so that they don't count as load time.
    QApplication::processEvents();
    state.ResumeTiming();

    QVEMapsModel maps(nullptr, &db);
    LoadReceiver receiver(maps);
    // The results arrive as events at the receiver, so this thread must keep its event loop
    // running until the second one sets done.
    maps.init(&receiver);
    while (!receiver.done) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    // repaint draws at once, where update would only queue the paint beyond the timed part.
    view.viewport()->repaint();

    state.PauseTiming();
    marked = markedChannels(*tree);
    // An iteration counts only if every map is listed and every channel is marked.
    if (maps.toList().size() != kMaps || marked != kChannels) state.SkipWithError("load incomplete");
    ServiceRegistry::instance().remove<QVTreeModelBase>();
    ServiceRegistry::instance().remove<QVGroupTreeLookupApi>();
    state.ResumeTiming();
  }
  state.counters["maps"] = kMaps;
  state.counters["objects"] = kHotSpots + kRegions;
  state.counters["marked"] = marked;
}
// Real time, since the main thread's CPU time would miss the wait for the database thread.
BENCHMARK(BM_EmapStartUpToTheMarksInTheTree)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

}  // namespace
