// Time to bring 1,000 devices of 16 channels each into the group tree as
// the start-up does: the two loads on the database thread, the copies into
// nodes and the building of the tree (target: under 2 s in all), with a
// filter proxy attached as the pages have it. The in-memory figure (rows
// already read) shows what the model itself costs.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QEvent>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <memory>

#include "core/db/DataBaseWrap.h"
#include "core/tree/qvTreeModelProxy.h"
#include "device/models/qvTreeModel.h"
#include "support/TempDir.h"
#include "events/EventTypes.h"
#include "support/BuildPaths.h"

namespace {

constexpr int kDevices = 1000;
constexpr int kChannelsPerDevice = 16;

QList<QVGroupRow> groupRows() {
  QList<QVGroupRow> rows{{1, 0, QStringLiteral("All")}};
  for (int d = 0; d < kDevices; ++d) rows.append({quint64(d + 2), 1, QStringLiteral("NVR %1").arg(d, 4, 10, QLatin1Char('0'))});
  return rows;
}

QList<QVChannelRow> channelRows() {
  QList<QVChannelRow> rows;
  quint64 id = 1;
  for (int d = 0; d < kDevices; ++d) {
    for (int c = 0; c < kChannelsPerDevice; ++c) {
      QVChannelRow row;
      row.id = id++;
      row.name = QStringLiteral("CH%1").arg(c + 1);
      row.groupId = quint64(d + 2);
      row.deviceId = quint64(d + 1);
      row.no = quint64(c);
      rows.append(row);
    }
  }
  return rows;
}

// A database file holding the tree, written once for the run.
struct TreeDatabase {
  qvtest::TempDir dir;
  QString path = QString::fromStdString(dir.file("tree.db"));
  TreeDatabase() {
    QFile::copy(QString::fromUtf8(qvtest::BuildPath("QV_DEFAULT_DB")), path);
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    {
      QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("bench-writer"));
      db.setDatabaseName(path);
      db.open();
      db.transaction();
      QSqlQuery group(db);
      group.prepare(QStringLiteral("INSERT INTO TGroup(ID, Name, parentID) VALUES(?, ?, ?)"));
      for (const QVGroupRow& row : groupRows()) {
        group.addBindValue(qlonglong(row.id));
        group.addBindValue(row.name);
        group.addBindValue(qlonglong(row.parentId));
        group.exec();
      }
      QSqlQuery channel(db);
      channel.prepare(QStringLiteral("INSERT INTO TGroupChannel(ID, Name, GroupID, DeviceID, NO) VALUES(?, ?, ?, ?, ?)"));
      for (const QVChannelRow& row : channelRows()) {
        channel.addBindValue(qlonglong(row.id));
        channel.addBindValue(row.name);
        channel.addBindValue(qlonglong(row.groupId));
        channel.addBindValue(qlonglong(row.deviceId));
        channel.addBindValue(qlonglong(row.no));
        channel.exec();
      }
      db.commit();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("bench-writer"));
  }
};

// Receives the two load events and hands them on as the registry does.
class LoadReceiver : public QObject {
 public:
  explicit LoadReceiver(qvTreeModel& model) : m_model(model) {}
  bool done = false;

 protected:
  void customEvent(QEvent* event) override {
    if (int(event->type()) == EVT_GROUPS_LOADED) m_model.copyGroupData(m_model.groupMap(), true);
    if (int(event->type()) == EVT_GROUP_CHANNELS_RESULT) {
      m_model.copyChannelData();
      done = true;
    }
  }

 private:
  qvTreeModel& m_model;
};

void BM_TreeStartUpFromDatabase(benchmark::State& state) {
  static TreeDatabase file;
  DataBaseWrap db(file.path);
  for (auto _ : state) {
    auto model = std::make_unique<qvTreeModel>(nullptr, &db);
    auto proxy = std::make_unique<qvTreeModelProxy>(false);
    proxy->setRexType(qvTreeModelProxy::rexChannels);
    proxy->setSourceModel(model.get());
    LoadReceiver receiver(*model);
    model->InitData(&receiver);
    while (!receiver.done) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    model->initModel();
    proxy->update();
    if (proxy->rowCount(proxy->index(0, 0)) != kDevices) state.SkipWithError("tree incomplete");
    state.PauseTiming();  // the tree's destruction is not start-up
    proxy.reset();
    model.reset();
    state.ResumeTiming();
  }
  state.counters["nodes"] = double(kDevices * (kChannelsPerDevice + 1));
}
BENCHMARK(BM_TreeStartUpFromDatabase)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void BM_TreeBuildFromRows(benchmark::State& state) {
  const QList<QVGroupRow> groups = groupRows();
  const QList<QVChannelRow> channels = channelRows();
  for (auto _ : state) {
    auto model = std::make_unique<qvTreeModel>();
    model->setLoadedRows(groups, channels);
    model->copyGroupData(model->groupMap(), true);
    model->copyChannelData();
    model->initModel();
    state.PauseTiming();
    model.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_TreeBuildFromRows)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

}  // namespace
