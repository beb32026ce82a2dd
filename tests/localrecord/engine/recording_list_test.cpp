// The recording list (the schedule page's table of the channels holding a
// strategy) without a view: its titles and cells as one table, the rows the
// tree gives it (strategy and right), its own inserts and removals with the
// resets a view needs, and the engine keeping it: a channel the engine takes
// in joins (InsertChannelInfo), one that leaves goes, a reload of the marks
// refills it.
#include <gtest/gtest.h>

#include <QSignalSpy>
#include <memory>
#include <optional>
#include <vector>

#include "core/CoreTestSupport.h"
#include "core/device/DeviceIteminfo.h"
#include "core/standins/DeviceListStandIn.h"
#include "core/standins/RightsStandIn.h"
#include "core/standins/ScopedRegistry.h"
#include "core/standins/ScopedService.h"
#include "core/tree/qvChannelData.h"
#include "localrecord/engine/LocalRecOperatModel.h"
#include "localrecord/engine/LocalRecordStatus.h"
#include "localrecord/engine/QVLocalRecordHooks.h"
#include "localrecord/engine/QVLocalRecordOperator.h"
#include "localrecord/plans/localrecordscheduleModelMng.h"
#include "localrecord/engine/LocalRecShowModel.h"

namespace qvtest {
namespace {

// The group tree's channels as local recording asks for them.
class ChannelsStandIn : public QVLocalRecordTreeApi {
 public:
  QList<qvChannelData*> channels() const override { return nodes; }
  QList<qvChannelData*> nodes;
};

class RecordingListTest : public ::testing::Test {
 protected:
  void SetUp() override {
    rights->localRecordSchedule = true;
    device.m_name = QStringLiteral("Depot NVR");
    devices->devices.insert(5, &device);
    night = holder->addRecordStratrgy(QStringLiteral("Nights"));
    ASSERT_TRUE(night);
    QVLocalRecordStrategy main = *holder->addRecordStratrgy(QStringLiteral("Days"));
    main.LocalRecordStreamType = QVLocalRecordStrategy::kMainStream;
    ASSERT_TRUE(holder->SaveLocalRecordConfig(main));
    day = main;
  }
  qvChannelData* channel(quint64 id, int strategy, const char* name) {
    auto node = std::make_unique<qvChannelData>();
    node->m_ID = id;
    node->m_deviceID = 5;
    node->m_localRecordStrategyID = strategy;
    node->setTreeItemName(QString::fromLatin1(name));
    nodes.push_back(std::move(node));
    tree->nodes << nodes.back().get();
    return nodes.back().get();
  }
  QStringList row(int r) const {
    QStringList cells;
    for (int c = 0; c < list.columnCount(); ++c) cells << list.index(r, c).data().toString();
    return cells;
  }
  QList<quint64> ids() const {
    QList<quint64> out;
    for (int r = 0; r < list.rowCount(); ++r) out << list.channelAt(r)->m_ID;
    return out;
  }

  TestDatabase db;
  std::shared_ptr<localrecordscheduleModelMng> holder = std::make_shared<localrecordscheduleModelMng>(nullptr, db.wrap());
  // Reached by the interface and by its class, as the program registers it.
  ScopedRegistry plans;
  bool installed = [this] {
    plans.install<QVRecordPlanApi>(holder);
    return true;
  }();
  ScopedService<QVUserRightApi, RightsStandIn> rights;
  ScopedService<QVLocalRecordTreeApi, ChannelsStandIn> tree;
  ScopedService<QVDeviceListApi, DeviceListStandIn> devices;
  DeviceIteminfo device;
  std::optional<QVLocalRecordStrategy> night, day;
  std::vector<std::unique_ptr<qvChannelData>> nodes;
  LocalRecShowModel list;
};

TEST_F(RecordingListTest, TitlesAndCells) {
  EXPECT_EQ(LocalRecShowModel::getRecShowModel(), LocalRecShowModel::getRecShowModel()) << "one for the process";
  channel(30, int(day->ID), "Yard");
  channel(12, int(night->ID), "Gate 12");
  qvChannelData* gone = channel(20, int(night->ID), "Hall");
  list.Initdata();
  ASSERT_EQ(list.rowCount(), 3);
  EXPECT_EQ(list.columnCount(), LocalRecShowModel::kColumnCount);
  QStringList titles;
  for (int c = 0; c < list.columnCount(); ++c) titles << list.headerData(c, Qt::Horizontal).toString();
  EXPECT_EQ(titles, (QStringList{"T107", "T491", "T490", "T1082", "T1085"}));
  EXPECT_FALSE(list.headerData(0, Qt::Vertical).isValid());
  EXPECT_FALSE(list.headerData(0, Qt::Horizontal, Qt::ToolTipRole).isValid());
  EXPECT_FALSE(list.headerData(5, Qt::Horizontal).isValid());

  // Ascending channel ID: number, device, channel, stream (1062 main, 1063
  // other streams), strategy.
  struct Case {
    int row;
    QStringList cells;
  };
  const Case cases[] = {
      {0, {"1", "Depot NVR", "Gate 12", "T1063", "Nights"}},
      {1, {"2", "Depot NVR", "Hall", "T1063", "Nights"}},
      {2, {"3", "Depot NVR", "Yard", "T1062", "Days"}},
  };
  for (const Case& c : cases) EXPECT_EQ(row(c.row), c.cells) << c.row;
  for (int c = 0; c < list.columnCount(); ++c) {
    const QModelIndex cell = list.index(0, c);
    EXPECT_EQ(cell.data(Qt::TextAlignmentRole).toInt(), 132) << c;
    EXPECT_EQ(int(list.flags(cell)), 33) << c;
    EXPECT_FALSE(cell.data(Qt::CheckStateRole).isValid()) << c;
    EXPECT_FALSE(cell.data(Qt::EditRole).isValid()) << c;
    EXPECT_EQ(cell.internalPointer(), list.channelAt(0)) << c;
  }
  // Indexes only inside the table, and none below a row.
  EXPECT_FALSE(list.index(3, 0).isValid());
  EXPECT_FALSE(list.index(0, 5).isValid());
  EXPECT_FALSE(list.index(-1, 0).isValid());
  EXPECT_FALSE(list.index(0, 0, list.index(0, 0)).isValid());
  EXPECT_EQ(list.rowCount(list.index(0, 0)), 0);
  EXPECT_EQ(int(list.flags(QModelIndex())), 0);

  // A deleted strategy leaves the stream and strategy cells empty.
  ASSERT_TRUE(holder->delRecordStratrgy(0));
  EXPECT_EQ(row(0), (QStringList{"1", "Depot NVR", "Gate 12", "", ""}));
  EXPECT_EQ(row(2), (QStringList{"3", "Depot NVR", "Yard", "T1062", "Days"}));
  // A channel node deleted without telling reads as nothing.
  nodes.erase(std::find_if(nodes.begin(), nodes.end(), [gone](const auto& n) { return n.get() == gone; }));
  tree->nodes.removeOne(gone);
  EXPECT_FALSE(list.index(1, 2).data().isValid());
}

TEST_F(RecordingListTest, TheTreeGivesTheChannelsWithAStrategyAndTheRight) {
  channel(40, int(night->ID), "Held");
  channel(41, -1, "No strategy");
  rights->localRecordScheduleRefused << channel(42, int(night->ID), "No right");
  qvChannelData* later = channel(43, -1, "Later");
  QSignalSpy resets(&list, &QAbstractItemModel::modelReset);
  list.Initdata();
  EXPECT_EQ(ids(), QList<quint64>{40});
  EXPECT_EQ(resets.size(), 1);
  // Afresh each time: a channel that no longer holds one goes.
  later->m_localRecordStrategyID = int(night->ID);
  nodes.front()->m_localRecordStrategyID = -1;
  list.Initdata();
  EXPECT_EQ(ids(), QList<quint64>{43});
}

TEST_F(RecordingListTest, InsertsAndRemovalsWithTheirResets) {
  qvChannelData* a = channel(7, int(night->ID), "A");
  qvChannelData* b = channel(3, int(night->ID), "B");
  QSignalSpy resets(&list, &QAbstractItemModel::modelReset);
  struct Step {
    const char* what;
    std::function<void()> run;
    QList<quint64> rows;
    int resets;
  };
  const Step steps[] = {
      {"insertNewRow: no reset", [&] { list.insertNewRow(a); }, {7}, 0},
      {"again: one row", [&] { list.insertNewRow(a); }, {7}, 0},
      {"null: nothing", [&] { list.insertNewRow(nullptr); }, {7}, 0},
      {"InsertRecChnInfo: a reset", [&] { list.InsertRecChnInfo(b); }, {3, 7}, 1},
      {"listed: still a reset", [&] { list.InsertRecChnInfo(b); }, {3, 7}, 2},
      {"removeitem", [&] { list.removeitem(a); }, {3}, 3},
      {"not listed: nothing", [&] { list.removeitem(a); }, {3}, 3},
      {"null: nothing", [&] { list.removeitem(nullptr); }, {3}, 3},
  };
  for (const Step& step : steps) {
    step.run();
    EXPECT_EQ(ids(), step.rows) << step.what;
    EXPECT_EQ(resets.size(), step.resets) << step.what;
  }
}

// The group tree's marks reach the engine through the hooks; the engine
// keeps the list the main window gave it.
TEST_F(RecordingListTest, TheEngineKeepsTheList) {
  LocalRecOperatModel states;
  QVLocalRecordOperator::Seams seams;
  seams.runInline = true;
  QVLocalRecordOperator engine(&states, seams);
  QVLocalRecordHooks hooks(&engine, &states, &list);
  qvChannelData* gate = channel(9, int(night->ID), "Gate");
  qvChannelData* yard = channel(4, int(day->ID), "Yard");

  hooks.InsertNewRow(gate, LOCAL_REC_IDLE);
  EXPECT_EQ(ids(), QList<quint64>()) << "no list given yet: InsertChannelInfo has no receiver";
  engine.setRecordingList(&list);
  QSignalSpy resets(&list, &QAbstractItemModel::modelReset);
  hooks.InsertNewRow(gate, LOCAL_REC_IDLE);
  hooks.InsertNewRow(yard, LOCAL_REC_IDLE);
  EXPECT_EQ(ids(), (QList<quint64>{4, 9}));
  EXPECT_EQ(resets.size(), 2);
  EXPECT_EQ(states.statusOf(4), LOCAL_REC_IDLE);
  hooks.stopRecordForDelChannel(gate);
  EXPECT_EQ(ids(), QList<quint64>{4});
  EXPECT_EQ(states.statusOf(9), -1);
  // A reload of the tree's marks refills both tables.
  list.removeitem(yard);
  hooks.reloadScheduleModels();
  EXPECT_EQ(ids(), (QList<quint64>{4, 9}));
  EXPECT_EQ(states.statusOf(9), LOCAL_REC_IDLE);
  // Given again, the list is told once per channel.
  engine.setRecordingList(&list);
  list.removeitem(yard);
  const int before = resets.size();
  hooks.InsertNewRow(yard, LOCAL_REC_IDLE);
  EXPECT_EQ(resets.size(), before + 1);
}

}  // namespace
}  // namespace qvtest
