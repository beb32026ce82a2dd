// The LAN search's result model: the address order, sorting by the three
// sortable columns, the tick and header states, rows held back until the
// search ends, the added state from the device list and as the device table
// page reports it, and a model tester over searches.
#include <gtest/gtest.h>

#include <QAbstractItemModelTester>
#include <QBrush>
#include <QSignalSpy>
#include <cstdlib>
#include <memory>
#include <vector>

#include "device/SeededModelsTest.h"
#include "core/services/Model_ServiceLocator.h"
#include "core/services/ServiceRegistry.h"
#include "device/DeviceServices.h"
#include "device/search/DevinceInfo.h"
#include "device/search/QVEquipment.h"
#include "device/search/QVOnlineDevicesModel.h"

namespace {

// Name and address have to be given; the port and the ID fall back to the defaults here, so cases
// name them only where they matter.
struct Found {
  const char* name;
  const char* ip;
  int port = 34567;
  const char* p2p = "";
};

// A model with its records, as the search tab keeps them, and a tester.
class OnlineModel {
 public:
  // In Fatal mode a breach of the item model contract aborts the run at the spot, so the tests
  // below check the signals and indexes of the model without asking for it.
  OnlineModel() { tester = std::make_unique<QAbstractItemModelTester>(&model, QAbstractItemModelTester::FailureReportingMode::Fatal); }
  // One search: the records arrive, then the end.
  void search(const std::vector<Found>& found) {
    // The rows point at the records, so the model has to let go of its rows before the records are
    // deleted.
    model.clearModel();
    records.clear();
    for (const Found& f : found) {
      // Held by pointer so that a record keeps its address while the vector grows; the model
      // stores that address.
      auto r = std::make_unique<DevinceInfo>();
      r->name = QString::fromUtf8(f.name);
      r->ip = QString::fromLatin1(f.ip);
      r->mediaPort = quint16(f.port);
      r->p2pId = QString::fromLatin1(f.p2p);
      model.addDevice(r.get());
      records.push_back(std::move(r));
    }
    // Ends the search: the rows held back since clearModel enter the list here.
    model.updateModel();
  }
  QStringList column(int c) const {
    QStringList out;
    for (int row = 0; row < model.rowCount(); ++row) out << model.index(row, c).data().toString();
    return out;
  }
  QStringList names() const { return column(1); }
  // Goes through setData, as a view would, so the header state and the count are sent. The ASSERT
  // leaves only this helper; the calling test goes on.
  void tick(int row, bool on = true) {
    ASSERT_TRUE(model.setData(model.index(row, QVOnlineDevicesModel::kColumnCheck), on ? Qt::Checked : Qt::Unchecked,
                              Qt::CheckStateRole));
  }
  // Writes the flag directly, so no signal goes out and the order stays as it was. A test that
  // needs either has to sort afterwards.
  void setAdded(int row) { model.toList().at(row)->m_bAdded = true; }

  QVOnlineDevicesModel model;
  std::vector<std::unique_ptr<DevinceInfo>> records;
  std::unique_ptr<QAbstractItemModelTester> tester;
};

// IpSort tells whether the first address may stand before the second in the given direction. Equal
// addresses give true both ways.
TEST(QVEquipmentOrder, IpSortComparesOctetByOctet) {
  struct Case {
    const char* a;
    const char* b;
    bool ascending;
    bool inOrder;
  };
  const Case cases[] = {
      {"10.0.0.9", "10.0.0.10", true, true},       {"10.0.0.10", "10.0.0.9", true, false},
      {"9.255.255.255", "10.0.0.0", true, true},   {"10.0.0.0", "9.255.255.255", true, false},
      {"10.0.0.9", "10.0.0.10", false, false},     {"10.0.0.10", "10.0.0.9", false, true},
      {"10.0.0.5", "10.0.0.5", true, true},        {"10.0.0.5", "10.0.0.5", false, true},
      {"10.0.x.5", "10.0.0.5", true, true},        {"10.0.0.5", "10.0.x.5", true, true},
      {"10.0.x.5", "10.0.0.4", true, false},       {"10.0.1", "10.0.1.0", true, true},
      {"192.168.2.1", "192.168.10.1", true, true},
  };
  for (const Case& c : cases)
    EXPECT_EQ(QVEquipment::IpSort(QString::fromLatin1(c.a), QString::fromLatin1(c.b), c.ascending, 0), c.inOrder)
        << c.a << (c.ascending ? " <= " : " >= ") << c.b;
}

TEST(OnlineDevicesModel, SortsByNameAddressAndAddedState) {
  OnlineModel m;
  m.search({{"b", "10.0.0.10"}, {"D", "9.255.255.255"}, {"a", "10.0.0.9"}, {"C", "10.0.0.0"}});
  // Looked up by name, because the row a record lands in depends on the sort in force.
  m.setAdded(m.names().indexOf("a"));
  m.setAdded(m.names().indexOf("D"));
  struct Case {
    int column;
    Qt::SortOrder order;
    QStringList names;
  };
  // Names sort with capitals first, so D comes before a. In column 8 added rows come last when
  // ascending, and rows within a group are ordered anew: keeping the order left by the case before
  // would give b, C, a, D instead of C, b, D, a.
  const Case cases[] = {
      {1, Qt::AscendingOrder, {"C", "D", "a", "b"}},
      {1, Qt::DescendingOrder, {"b", "a", "D", "C"}},
      {2, Qt::AscendingOrder, {"D", "C", "a", "b"}},
      {2, Qt::DescendingOrder, {"b", "a", "C", "D"}},
      {8, Qt::AscendingOrder, {"C", "b", "D", "a"}},
      {8, Qt::DescendingOrder, {"a", "D", "b", "C"}},
  };
  for (const Case& c : cases) {
    m.model.sort(c.column, c.order);
    EXPECT_EQ(m.names(), c.names) << "column " << c.column << " order " << c.order;
    EXPECT_EQ(m.model.getCurrentSortColumn(), c.column);
    EXPECT_EQ(m.model.getCurrentSortOrder(), c.order);
    // Sortline is static, so the sort column is shared by all rows of all models and keeps its
    // value after the test.
    EXPECT_EQ(QVEquipment::Sortline, c.column);
  }
}

TEST(OnlineDevicesModel, OtherColumnsDoNotReorder) {
  OnlineModel m;
  m.search({{"b", "10.0.0.2"}, {"a", "10.0.0.3"}, {"c", "10.0.0.1"}});
  // Leaves a state that differs from the requests below in both column and direction, so a change
  // to either would show.
  m.model.sort(2, Qt::DescendingOrder);
  const QStringList before = m.names();
  // The columns other than name, address and added state, which are 1, 2 and 8.
  for (int column : {0, 3, 4, 5, 6, 7, 9}) {
    QSignalSpy reset(&m.model, &QAbstractItemModel::modelReset);
    QSignalSpy header(&m.model, &QVOnlineDevicesModel::checkStateToHeaderView);
    m.model.sort(column, Qt::AscendingOrder);
    EXPECT_EQ(m.names(), before) << column;
    EXPECT_EQ(reset.count() + header.count(), 0) << "no signal for column " << column;
    EXPECT_EQ(m.model.getCurrentSortColumn(), 2);
    EXPECT_EQ(m.model.getCurrentSortOrder(), Qt::DescendingOrder);
  }
}

TEST(OnlineDevicesModel, EqualKeysKeepTheirOrderInBothDirections) {
  OnlineModel m;
  std::vector<Found> same;
  // The port is the running number, which tells the equal rows apart. In libstdc++ std::sort
  // handles up to 16 elements by insertion, which keeps equal ones in order by itself; 17 go
  // beyond that.
  for (const char* n : {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "12", "13", "14", "15", "16", "17"})
    same.push_back({"same", "10.0.0.1", std::atoi(n)});
  m.search(same);
  for (Qt::SortOrder order : {Qt::AscendingOrder, Qt::DescendingOrder}) {
    m.model.sort(1, order);
    // Port 1 has to lead in both directions. Getting the descending order by reversing the
    // ascending one would put 17 first.
    EXPECT_EQ(m.column(3).first(), "1");
    EXPECT_EQ(m.column(3).last(), "17");
  }
}

TEST(OnlineDevicesModel, TicksGiveTheHeaderStateAndTheSelectedCount) {
  OnlineModel m;
  m.search({{"a", "10.0.0.1"}, {"b", "10.0.0.2"}, {"c", "10.0.0.3"}});
  QSignalSpy header(&m.model, &QVOnlineDevicesModel::checkStateToHeaderView);
  QSignalSpy count(&m.model, &QVOnlineDevicesModel::selectedCount);
  struct Step {
    int row;
    bool on;
    int header;
    int count;
  };
  // The steps build on each other. The header value is 0 with nothing ticked, 1 with some rows and
  // 2 with all three, the numbers of Qt::CheckState.
  const Step steps[] = {{0, true, 1, 1}, {1, true, 1, 2}, {2, true, 2, 3}, {1, false, 1, 2}, {0, false, 1, 1},
                        {2, false, 0, 0}};
  for (const Step& s : steps) {
    m.tick(s.row, s.on);
    ASSERT_FALSE(header.isEmpty());
    // takeLast removes the newest signal, and on an empty list it is not allowed, hence the check
    // before it.
    EXPECT_EQ(header.takeLast().at(0).toInt(), s.header) << s.row << s.on;
    EXPECT_EQ(count.takeLast().at(0).toInt(), s.count);
    EXPECT_EQ(m.model.index(s.row, 9).data(Qt::CheckStateRole).toInt(), s.on ? Qt::Checked : Qt::Unchecked);
  }
  EXPECT_FALSE(m.model.setData(m.model.index(0, 9), Qt::Checked, Qt::DisplayRole)) << "only the check role";
  EXPECT_FALSE(m.model.setData(QModelIndex(), Qt::Checked, Qt::CheckStateRole));
}

TEST(OnlineDevicesModel, ListsWithoutSelectableRowsReportAllTicked) {
  OnlineModel m;
  QSignalSpy header(&m.model, &QVOnlineDevicesModel::checkStateToHeaderView);
  QSignalSpy count(&m.model, &QVOnlineDevicesModel::selectedCount);
  m.search({});
  // With no row that could be ticked, nothing is left unticked, so the state is 2 although the
  // count is 0.
  EXPECT_EQ(header.last().at(0).toInt(), 2) << "an empty list";
  EXPECT_EQ(count.last().at(0).toInt(), 0);
  m.search({{"a", "10.0.0.1"}, {"b", "10.0.0.2"}});
  m.setAdded(0);
  m.setAdded(1);
  // setAdded sends nothing, so the sort is what makes the model work out and send the header state
  // again.
  m.model.sort(1, Qt::AscendingOrder);
  EXPECT_EQ(header.last().at(0).toInt(), 2) << "every row added";
  EXPECT_EQ(count.last().at(0).toInt(), 0);
  EXPECT_FALSE(m.model.index(0, 9).data(Qt::CheckStateRole).isValid()) << "added rows have no check box";
}

TEST(OnlineDevicesModel, TheHeaderBoxTicksEverySelectableRow) {
  OnlineModel m;
  m.search({{"a", "10.0.0.1"}, {"b", "10.0.0.2"}, {"c", "10.0.0.3"}, {"d", "10.0.0.4"}, {"e", "10.0.0.5"}});
  m.setAdded(1);
  m.setAdded(3);
  QSignalSpy count(&m.model, &QVOnlineDevicesModel::selectedCount);
  QSignalSpy header(&m.model, &QVOnlineDevicesModel::checkStateToHeaderView);
  // Five rows less the two added ones leave three to tick.
  m.model.onCheckStateChange(Qt::Checked);
  EXPECT_EQ(count.last().at(0).toInt(), 3);
  // The request comes from the header, so sending a state back would let header and model answer
  // each other.
  EXPECT_TRUE(header.isEmpty()) << "no header state is sent back";
  QList<QVEquipment*> ticked;
  m.model.getCheckDevices(ticked);
  EXPECT_EQ(ticked.size(), 3) << "added rows are never handed out";
  m.model.onCheckStateChange(Qt::Unchecked);
  EXPECT_EQ(count.last().at(0).toInt(), 0);
  // Emptied first, so that rows from the first call cannot be mistaken for results of the second.
  ticked.clear();
  m.model.getCheckDevices(ticked);
  EXPECT_TRUE(ticked.isEmpty());
}

TEST(OnlineDevicesModel, RowsFoundDuringASearchEnterInOneResetAtItsEnd) {
  OnlineModel m;
  m.search({{"old", "10.0.0.9"}});
  // Both spies are made after the first search, so its reset is not counted.
  QSignalSpy inserted(&m.model, &QAbstractItemModel::rowsInserted);
  QSignalSpy reset(&m.model, &QAbstractItemModel::modelReset);
  // The first of the two resets; the second comes with updateModel.
  m.model.clearModel();
  EXPECT_EQ(m.model.rowCount(), 0);
  DevinceInfo a, b;
  a.ip = "10.0.0.2";
  a.name = "a";
  b.ip = "10.0.0.1";
  b.name = "b";
  m.model.addDevice(&a);
  m.model.addDevice(&b);
  EXPECT_EQ(m.model.rowCount(), 0) << "held back while the search runs";
  EXPECT_TRUE(m.model.toList().isEmpty());
  EXPECT_FALSE(m.model.index(0, 1).isValid());
  m.model.updateModel();
  EXPECT_EQ(m.model.rowCount(), 2);
  EXPECT_EQ(inserted.count(), 0);
  EXPECT_EQ(reset.count(), 2) << "one for the clear, one for the end";
  // Each row keeps the record it was made from.
  for (QVEquipment* r : m.model.toList()) EXPECT_EQ(r->devInfo()->name, r->m_name);
  // A search cut short: the row is still held back when the next clear arrives, and the end signal
  // after it must not bring it in.
  m.model.clearModel();
  m.model.addDevice(&a);
  m.model.clearModel();
  m.model.updateModel();
  EXPECT_EQ(m.model.rowCount(), 0) << "a clear also drops held-back rows";
}

TEST(OnlineDevicesModel, RowsBehindOneAddressKeepTheirOwnRecords) {
  OnlineModel m;
  m.search({{"first", "10.0.0.5", 34567}, {"second", "10.0.0.5", 34568}});
  // Descending by name reverses the order of arrival, so row 0 has to lead to record 1. Matching
  // by address alone could not tell the two apart.
  m.model.sort(1, Qt::DescendingOrder);
  const QList<QVEquipment*> rows = m.model.toList();
  ASSERT_EQ(rows.size(), 2);
  EXPECT_EQ(rows[0]->m_name, "second");
  EXPECT_EQ(rows[0]->devInfo(), m.records[1].get());
  EXPECT_EQ(rows[1]->devInfo(), m.records[0].get());
  EXPECT_EQ(rows[0]->devInfo()->mediaPort, 34568);
}

TEST(OnlineDevicesModel, ColumnsRolesAndFlags) {
  OnlineModel m;
  DevinceInfo r;
  r.name = "Gate";
  r.ip = "10.0.0.7";
  r.mediaPort = 34567;
  r.channelNum = 8;
  r.mac = "00:11:22:33:44:55";
  r.version = "V1";
  r.p2pId = "ABCDEFGHI";
  r.protocol = 3;
  m.model.addDevice(&r);
  m.model.updateModel();
  // Column 0 shows the row number counted from 1.
  const QStringList shown = {"1", "Gate", "10.0.0.7", "34567", "8", "00:11:22:33:44:55", "V1"};
  for (int c = 0; c < 7; ++c) EXPECT_EQ(m.model.index(0, c).data().toString(), shown[c]) << c;
  for (int c = 7; c < 10; ++c) EXPECT_FALSE(m.model.index(0, c).data().isValid()) << c;
  for (int c = 0; c < 10; ++c) {
    // 0x84 is Qt::AlignCenter, 0x80 for vertical and 0x04 for horizontal centring.
    EXPECT_EQ(m.model.index(0, c).data(Qt::TextAlignmentRole).toInt(), 0x84);
    EXPECT_EQ(bool(m.model.flags(m.model.index(0, c)) & Qt::ItemIsUserCheckable), c == 9) << c;
  }
  EXPECT_EQ(m.model.columnCount(), 10);
  EXPECT_EQ(m.model.headerData(9, Qt::Horizontal).toString(), " ");
  EXPECT_EQ(m.model.headerData(3, Qt::Vertical, Qt::TextAlignmentRole).toInt(), 0x84);
  EXPECT_FALSE(m.model.headerData(3, Qt::Vertical).isValid());
  EXPECT_TRUE(m.model.index(0, 0).data(QVOnlineDevicesModel::HasP2PIdRole).toBool());
  EXPECT_EQ(m.model.index(0, 0).data(QVOnlineDevicesModel::ProtocolRole).toLongLong(), 3);
  EXPECT_FALSE(m.model.index(0, 0).data(QVOnlineDevicesModel::AddedRole).toBool());
  EXPECT_EQ(m.model.getDeviceP2PID(0), "ABCDEFGHI");
  // A row outside the list, past the end or negative, gives an empty string.
  EXPECT_EQ(m.model.getDeviceP2PID(1), "");
  EXPECT_EQ(m.model.getDeviceP2PID(-1), "");
  EXPECT_FALSE(m.model.index(0, 1).data(Qt::BackgroundRole).isValid());
  // The background exists only for the hovered row, which is why the check before this line finds
  // none.
  m.model.setHoverRow(0);
  EXPECT_EQ(m.model.index(0, 4).data(Qt::BackgroundRole).value<QBrush>().color(), QColor(204, 191, 137));
  // The record is a local made after the model and is destroyed before it, so the row pointing to
  // it has to go first.
  m.model.clearModel();
}

// The added state from the device list loaded from the seeded database
// (127.0.0.1 and 127.0.0.2, port 34567), and as the device table page
// reports a device stored.
class OnlineModelOnDeviceList : public qvtest::SeededModelsTest {};

TEST_F(OnlineModelOnDeviceList, RowsOfConfiguredDevicesShowAsAdded) {
  // The rest means something only if the locator hands out the seeded list of this fixture.
  ASSERT_EQ(Model_ServiceLocator::service<QVEquipmentModel>(), &models.devices);
  OnlineModel m;
  // A row counts as added when address and port both match a device. The second shares the address
  // but has port 34568, and the third shares just the port, so both stay addable.
  m.search({{"known", "127.0.0.1", 34567}, {"other port", "127.0.0.1", 34568}, {"new", "127.0.0.9", 34567}});
  m.model.sort(1, Qt::AscendingOrder);
  EXPECT_EQ(m.names(), (QStringList{"known", "new", "other port"}));
  EXPECT_TRUE(m.model.index(0, 0).data(QVOnlineDevicesModel::AddedRole).toBool());
  EXPECT_FALSE(m.model.index(1, 0).data(QVOnlineDevicesModel::AddedRole).toBool());
  EXPECT_FALSE(m.model.index(2, 0).data(QVOnlineDevicesModel::AddedRole).toBool());
}

TEST(OnlineDevicesModel, ARowIsAddedOnlyWhenItsDeviceIsReportedStored) {
  OnlineModel m;
  m.search({{"a", "10.0.0.1"}, {"b", "10.0.0.2"}, {"c", "10.0.0.3"}});
  // Makes column 8 the current sort, which afterAddOnlineDevice uses again below.
  m.model.sort(8, Qt::AscendingOrder);
  m.tick(0);
  m.tick(1);
  QList<QVEquipment*> ticked;
  m.model.getCheckDevices(ticked);
  ASSERT_EQ(ticked.size(), 2);
  QSignalSpy changed(&m.model, &QAbstractItemModel::dataChanged);
  // The table page stored only the first of the two.
  EXPECT_TRUE(m.model.markAdded(ticked[0]));
  // One signal for the one row that changed.
  EXPECT_EQ(changed.count(), 1);
  // Unticks the rows and sorts again. The pointers in ticked stay good, since sorting moves the
  // rows and does not remake them.
  m.model.afterAddOnlineDevice();
  EXPECT_TRUE(ticked[0]->m_bAdded);
  EXPECT_FALSE(ticked[1]->m_bAdded) << "a device that was not stored stays addable";
  EXPECT_FALSE(ticked[1]->m_bTicked) << "every row is unticked";
  EXPECT_EQ(m.names(), (QStringList{"b", "c", "a"})) << "sorted again, added rows last";
  QVEquipment stranger;
  EXPECT_FALSE(m.model.markAdded(&stranger));
  m.search({});
  // The row behind this pointer was dropped by the new search, so the pointer may be compared with
  // the current rows but not read through.
  EXPECT_FALSE(m.model.markAdded(ticked[1])) << "rows of an earlier search are gone";
}

TEST(OnlineDevicesModel, TheRegistryHoldsAnInstanceOfItsOwn) {
  QVOnlineDevicesModel* shared = QVOnlineDevicesModel::getOnlineDeviceModel();
  ASSERT_NE(shared, nullptr);
  EXPECT_EQ(QVOnlineDevicesModel::getOnlineDeviceModel(), shared);
  qvtest::TestDatabase db;
  ServiceRegistry& registry = ServiceRegistry::instance();
  QObject locator;
  // Registers how the services are made but makes none, so the lookup on the next line still gives
  // null.
  registerDeviceServices(registry, db.wrap());
  EXPECT_EQ(Model_ServiceLocator::service<QVOnlineDevicesModel>(), nullptr) << "made with the account models";
  // Makes the services of this stage with the locator as their parent, so they are deleted along
  // with it.
  registry.make(ServiceStage::AccountModels, &locator);
  QVOnlineDevicesModel* own = Model_ServiceLocator::service<QVOnlineDevicesModel>();
  ASSERT_NE(own, nullptr);
  EXPECT_NE(own, shared);
  EXPECT_EQ(own->parent(), &locator);
  // The registry outlives this test while the locator and its children do not, so it has to forget
  // them before the scope ends. clear() then removes the registrations for the tests that follow.
  registry.forgetMadeWith(&locator);
  registry.clear();
}

}  // namespace
