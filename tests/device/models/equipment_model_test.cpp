// The device list model: its columns and roles, sorting (addresses by their
// numbers), unique names, duplicate checks, check marks; and its
// operations on a real database file: a delete leaves no row of the device
// (checked with sqlite3) or, when the database refuses it, changes nothing;
// a modification the database refuses keeps the device at its row.
#include <gtest/gtest.h>

#include <QAbstractItemModelTester>
#include <QCoreApplication>
#include <QPointer>
#include <QSignalSpy>

#include "device/SeededModelsTest.h"
#include "core/device/DeviceIteminfo.h"
#include "core/tree/qvTreeNodes.h"
#include "support/qt/SqliteShell.h"
#include "events/EventTypes.h"

namespace {

// Devices made with the default port differ only by address, which the sorting and duplicate
// checks below rely on.
DeviceIteminfo* device(quint64 id, const char* name, const char* address, quint16 port = 34567) {
  auto* dev = new DeviceIteminfo(false);
  dev->m_ID = id;
  dev->m_name = QString::fromLatin1(name);
  dev->m_address = QString::fromLatin1(address);
  dev->m_port = port;
  dev->m_isVirtual = true;  // no login in these tests
  return dev;
}

// Reads the cells in row order, so the result shows the current sorting as well as the texts.
QStringList column(const QAbstractItemModel& model, int col) {
  QStringList out;
  for (int r = 0; r < model.rowCount(); ++r) out << model.index(r, col).data().toString();
  return out;
}

TEST(EquipmentModel, ColumnsSortingNamesAndChecks) {
  qvtest::ScopedDeviceServices services;
  QVEquipmentModel model;
  // The tester follows the model's signals and ends the program at the first breach of the item
  // model rules. It has to exist before the first device is added to watch the insertions too.
  QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
  QSignalSpy header(&model, &QVEquipmentModel::checkStateToHeaderView);
  EXPECT_EQ(model.headerCheckState(), 0);
  // The names arrive as b, a, c, but the list keeps them sorted by name. Column 1 shows the row's
  // number and not the device ID, which would read 2, 1, 3 here.
  model.addDeviceInfo(device(1, "b", "10.0.0.10"));
  model.addDeviceInfo(device(2, "a", "10.0.0.9"));
  model.addDeviceInfo(device(3, "c", "9.1.1.1", 80));
  EXPECT_EQ(column(model, 2), (QStringList{"a", "b", "c"}));
  EXPECT_EQ(column(model, 1), (QStringList{"1", "2", "3"}));
  model.sort(3, Qt::AscendingOrder);
  EXPECT_EQ(column(model, 3), (QStringList{"9.1.1.1", "10.0.0.9", "10.0.0.10"})) << "numbers, not texts";
  model.sort(3, Qt::DescendingOrder);
  EXPECT_EQ(column(model, 3), (QStringList{"10.0.0.10", "10.0.0.9", "9.1.1.1"}));
  model.sort(7, Qt::AscendingOrder);
  EXPECT_EQ(model.getCurrentSortColumn(), 3) << "columns outside 2 to 6 change nothing";
  EXPECT_EQ(model.getCurrentSortOrder(), Qt::DescendingOrder);

  EXPECT_EQ(model.columnCount(), 11);
  // 49 is selectable (1) plus checkable (16) plus enabled (32). 33 lacks the 16, so only the first
  // of these two columns offers a check box.
  EXPECT_EQ(int(model.flags(model.index(0, 0))), 49);
  EXPECT_EQ(int(model.flags(model.index(0, 4))), 33);
  EXPECT_EQ(model.data(model.index(0, 9)), QVariant(QString())) << "no device ID: an empty text";
  EXPECT_EQ(model.data(model.index(0, 5), Qt::TextAlignmentRole).toInt(), int(Qt::AlignCenter));
  // Row 3 is the first one past the end. Both bounds give a null pointer, so callers can test the
  // result instead of the row.
  EXPECT_EQ(model.getDeviceByRow(3), nullptr);
  EXPECT_EQ(model.getDeviceByRow(-1), nullptr);

  // Earlier signals are dropped so that last() can only come from the marks set here. With all
  // three rows checked the header gets 2.
  header.clear();
  for (int r = 0; r < 3; ++r) ASSERT_TRUE(model.setData(model.index(r, 0), 2, Qt::CheckStateRole));
  EXPECT_EQ(header.last()[0].toInt(), 2);
  // The mark belongs to the row, not to the cell: it is set through column 3 and read back through
  // column 0 further down. One row of three unchecked turns the header to 1.
  ASSERT_TRUE(model.setData(model.index(1, 3), 0, Qt::CheckStateRole));
  EXPECT_EQ(header.last()[0].toInt(), 1);
  // An invalid value is refused and row 0 keeps its 2, which the check after the partly checked
  // header confirms.
  EXPECT_FALSE(model.setData(model.index(0, 0), QVariant(), Qt::CheckStateRole));
  // The header's state, sent back: checked and unchecked reach every row,
  // a partly checked header leaves each row its own mark.
  model.onCheckStateChange(1);
  EXPECT_EQ(model.data(model.index(1, 0), Qt::CheckStateRole).toInt(), 0);
  EXPECT_EQ(model.data(model.index(0, 0), Qt::CheckStateRole).toInt(), 2);
  model.onCheckStateChange(2);
  for (int r = 0; r < 3; ++r) EXPECT_EQ(model.data(model.index(r, 0), Qt::CheckStateRole).toInt(), 2);
  model.onCheckStateChange(0);
  for (int r = 0; r < 3; ++r) EXPECT_EQ(model.data(model.index(r, 0), Qt::CheckStateRole).toInt(), 0);

  // Unique names: the candidate, then base(1), base(2), ...
  EXPECT_EQ(model.getNewDevName(QStringLiteral("b"), QStringLiteral("b")), QStringLiteral("b(1)"));
  // The same question gives a new answer, because b(1) counts as taken once it was handed out,
  // even though no device bears it.
  EXPECT_EQ(model.getNewDevName(QStringLiteral("b"), QStringLiteral("b")), QStringLiteral("b(2)"));
  EXPECT_EQ(model.getNewDevName(QStringLiteral("free"), QStringLiteral("x")), QStringLiteral("free"));
  // Handing out free in the call before has made it taken, so the same candidate now needs a
  // suffix. The suffix is 1 and not 3, as the free candidate in between reset the counter.
  EXPECT_EQ(model.getNewDevName(QStringLiteral("free"), QStringLiteral("free")), QStringLiteral("free(1)"))
      << "the counter started again";

  const struct {
    const char* p2p;
    const char* address;
    int port;
    bool taken;
  } cases[] = {{"", "10.0.0.9", 34567, true},
               {"", "10.0.0.9", 80, false},
               {"unknown", "9.1.1.1", 80, true},
               {"unknown", "9.1.1.2", 80, false}};
  for (const auto& c : cases)
    EXPECT_EQ(model.getDeviceAddStatus(QString::fromLatin1(c.p2p), QString::fromLatin1(c.address), c.port), c.taken)
        << c.address << ":" << c.port;
  // The ID names the device that is asking, which is left out of the comparison. Without that,
  // saving a device under its unchanged name would be refused.
  EXPECT_FALSE(model.checkDevice(2, QStringLiteral("a"))) << "its own name";
  EXPECT_TRUE(model.checkDevice(1, QStringLiteral("a")));
  EXPECT_TRUE(model.checkDevice(1, QStringLiteral("9.1.1.1"), 80));
  // Only the additions reach the neighbours; sorting, marks and name checks leave no entry.
  EXPECT_EQ(services.neighbours->log, (QStringList{"AddDevice 1", "AddDevice 2", "AddDevice 3"}));
}

class EquipmentDb : public qvtest::SeededModelsTest {
 protected:
  void SetUp() override {
    SeededModelsTest::SetUp();
    ASSERT_EQ(models.devices.rowCount(), 2);
  }
  // Sorting and deletion move rows, so the tests look the row up by ID each time. An unknown ID
  // gives -1.
  int rowOf(quint64 id) {
    for (int r = 0; r < models.devices.rowCount(); ++r)
      if (models.devices.getDeviceByRow(r)->m_ID == id) return r;
    return -1;
  }

  // As a member of the derived class the tester is built after the inherited model and before
  // SetUp, and it is destroyed before the model. It therefore sees the seeding as well as the
  // test.
  QAbstractItemModelTester listTester{&models.devices, QAbstractItemModelTester::FailureReportingMode::Fatal};
};

TEST_F(EquipmentDb, ADeletedDeviceLeavesNoRowOfItsOwn) {
  QSignalSpy goes(&models.devices, &QVEquipmentModel::delDevForVMSOpReq);
  QSignalSpy config(&models.tree, &qvTreeModel::UpdataConfig);
  ASSERT_TRUE(models.devices.deleteDeviceInfo(rowOf(3)));
  EXPECT_EQ(goes.count(), 1);
  EXPECT_EQ(config.count(), 1);
  const QString path = db.path();
  // Device 3 owns groups 2 and 4 and channels 10 to 12. The sqlite3 program reads the file through
  // a connection of its own, so it sees committed rows only.
  for (const char* sql : {"SELECT count(*) FROM TDevice WHERE ID = 3",
                          "SELECT count(*) FROM TGroup WHERE ID IN (2, 4)",
                          "SELECT count(*) FROM TGroupChannel WHERE DeviceID = 3 OR GroupID IN (2, 4)",
                          "SELECT count(*) FROM TChannelRight WHERE GroupChannelID IN (10, 11, 12)",
                          "SELECT count(*) FROM TChannelAlarmConfig WHERE ChannelID IN (10, 11, 12)",
                          "SELECT count(*) FROM TChannelAlarmStrategy WHERE ChannelID IN (10, 11, 12)",
                          "SELECT count(*) FROM TLocalRecordSchedule WHERE ChannelID IN (10, 11, 12)",
                          "SELECT count(*) FROM TEmapObject WHERE ChannelID IN (10, 11, 12)"})
    EXPECT_EQ(qvtest::sqlite3Value(path, QString::fromLatin1(sql)), QStringLiteral("0")) << sql;
  EXPECT_EQ(qvtest::sqlite3(path, QStringLiteral("PRAGMA foreign_key_check;")).out.trimmed(), QString());
  // The three groups left are the top group, Other (5) and Twenty-three (23), and the one channel
  // left is O1.
  EXPECT_EQ(qvtest::deviceRowCounts(path),
            (QStringList{"TDevice:1", "TGroup:3", "TGroupChannel:1", "TChannelRight:2", "TChannelAlarmConfig:5",
                         "TChannelAlarmStrategy:1", "TLocalRecordSchedule:1", "TEmapObject:2"}))
      << "the other device's rows stay";
  EXPECT_EQ(qvtest::outline(models.tree), (QStringList{"All", "  Other", "    O1", "  Twenty-three"}));
  EXPECT_EQ(models.devices.getDevItemByID(3), nullptr);
  EXPECT_EQ(models.devices.rowCount(), 1);
  const auto& n = *models.services.neighbours;
  EXPECT_TRUE(n.log.contains(QStringLiteral("DelDevice 3")));
  EXPECT_TRUE(n.log.contains(QStringLiteral("DelChannel 12")));
  EXPECT_EQ(n.alarms, (QStringList{"DelDev 3", "RemoveAlarms 3"}));
}

TEST_F(EquipmentDb, ARefusedDeleteChangesNothing) {
  // Both snapshots are taken once and compared in each round, so a leftover from the first round
  // would also fail the second.
  const QStringList before = qvtest::deviceRowCounts(db.path());
  const QStringList outline = qvtest::outline(models.tree);
  // The refusal comes once from the device's own row and once from a row that only hangs off its
  // channels. In both cases the other deletions must be rolled back.
  for (const char* table : {"TDevice", "TEmapObject"}) {
    SCOPED_TRACE(table);
    ASSERT_TRUE(qvtest::failDeletesOf(db.path(), QString::fromLatin1(table)));
    EXPECT_FALSE(models.devices.deleteDeviceInfo(rowOf(3)));
    // deletepartInfo works on the checked rows, while deleteDeviceInfo takes a row number. Both
    // ways have to fail cleanly under the same trigger.
    ASSERT_TRUE(models.devices.setData(models.devices.index(rowOf(3), 0), 2, Qt::CheckStateRole));
    qvtest::DbTextRecorder receiver;
    EXPECT_FALSE(models.devices.deletepartInfo(&receiver));
    ASSERT_TRUE(receiver.waitFor(1));
    EXPECT_EQ(receiver.events[0].type, EVT_DEVICE_TABLE_RESULT);
    EXPECT_FALSE(receiver.events[0].ok);
    EXPECT_EQ(qvtest::deviceRowCounts(db.path()), before);
    EXPECT_EQ(qvtest::outline(models.tree), outline);
    EXPECT_NE(models.devices.getDevItemByID(3), nullptr);
    // One notice for each of the two refused deletes. The list is emptied afterwards so that the
    // next round can count to two again.
    EXPECT_EQ(models.services.neighbours->notices.size(), 2);
    models.services.neighbours->notices.clear();
    // A trigger left in place would make the next round fail for the wrong table and would also
    // block the successful delete after the loop.
    ASSERT_EQ(qvtest::sqlite3(db.path(), QStringLiteral("DROP TRIGGER fail_%1;").arg(QLatin1String(table))).exitCode, 0);
  }
  // The refused deletes left the check mark on device 3, so the same call now succeeds without
  // marking it again.
  qvtest::DbTextRecorder receiver;
  EXPECT_TRUE(models.devices.deletepartInfo(&receiver));
  ASSERT_TRUE(receiver.waitFor(1));
  EXPECT_TRUE(receiver.events[0].ok);
  EXPECT_EQ(models.devices.rowCount(), 1);
  EXPECT_EQ(qvtest::sqlite3Value(db.path(), QStringLiteral("SELECT count(*) FROM TGroupChannel WHERE DeviceID = 3")),
            QStringLiteral("0"));
  EXPECT_TRUE(models.devices.deletepartInfo(&receiver)) << "none checked: nothing to do";
  EXPECT_EQ(receiver.events.size(), 1u) << "and no event";
}

TEST_F(EquipmentDb, ARefusedModificationKeepsTheDeviceAtItsRow) {
  DeviceIteminfo* old = models.devices.getDevItemByID(3);
  const int row = rowOf(3);
  // RAISE(ABORT) makes each update of a TDevice row fail while reading still works.
  ASSERT_EQ(qvtest::sqlite3(db.path(), QStringLiteral("CREATE TRIGGER no_update BEFORE UPDATE ON TDevice BEGIN "
                                                      "SELECT RAISE(ABORT, 'no'); END;"))
                .exitCode,
            0);
  auto* copy = new DeviceIteminfo(false);
  copy->m_ID = 3;
  copy->m_name = QStringLiteral("Renamed");
  copy->m_isVirtual = true;
  EXPECT_EQ(models.devices.ModifyDeviceInfo(row, copy), -1);  // the copy is freed (ASan checks)
  // The model must still hold the very same object, not an equal one, since others may keep
  // pointers to it.
  EXPECT_EQ(models.devices.getDeviceByRow(row), old);
  EXPECT_EQ(models.devices.getDevItemByID(3), old);
  EXPECT_EQ(old->m_name, QStringLiteral("Depot"));
  EXPECT_FALSE(models.services.neighbours->log.contains(QStringLiteral("ModDevice 3")));

  ASSERT_EQ(qvtest::sqlite3(db.path(), QStringLiteral("DROP TRIGGER no_update;")).exitCode, 0);
  // The refused call has already consumed the first copy, so a second object is needed.
  copy = new DeviceIteminfo(false);
  copy->m_ID = 3;
  copy->m_name = QStringLiteral("Renamed");
  copy->m_address = QStringLiteral("127.0.0.1");
  copy->m_isVirtual = true;
  // A QPointer turns null when its object is destroyed, which lets the test ask about the old
  // device without touching freed memory.
  QPointer<DeviceIteminfo> former(old);
  EXPECT_EQ(models.devices.ModifyDeviceInfo(row, copy), 0);
  // On success the passed object itself takes the place in the model; its values are not copied
  // into the old one.
  EXPECT_EQ(models.devices.getDevItemByID(3), copy);
  EXPECT_EQ(qvtest::sqlite3Value(db.path(), QStringLiteral("SELECT Name FROM TDevice WHERE ID = 3")),
            QStringLiteral("Renamed"));
  EXPECT_EQ(models.devices.getNewDevName(QStringLiteral("Depot"), QStringLiteral("Depot")), QStringLiteral("Depot(1)"))
      << "the former name stays taken";
  // No event loop runs here, so a deleteLater stays pending until its DeferredDelete event is sent
  // by hand.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(former.isNull()) << "the replaced object is freed after its logout";
}

}  // namespace
