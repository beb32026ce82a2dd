// The device table's changes of the device list, against the seeded
// database (checked with sqlite3): adding through the dialog, one database
// job per batch (two adds before the first result both land), devices whose
// rows fail are named and freed, found devices get unique names, deletes
// leave the table only once the database has deleted their rows, and a
// modification through the dialog's copy renames the device's group.
#include <gtest/gtest.h>

#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include "DevicePageFixture.h"
#include "core/device/DeviceIteminfo.h"
#include "core/services/QVTextSource.h"
#include "core/tree/qvChannelData.h"
#include "core/tree/qvTreeNodes.h"
#include "support/qt/SqliteShell.h"

namespace devicepage {
namespace {

// An upper bound, not a delay: QSignalSpy::wait returns as soon as the signal arrives. It applies
// to one wait, so waiting for two batches may take up to twice as long before the test fails.
constexpr int kResultWaitMs = 10000;

// The buttons share the object name "tablebtn", so the tooltip tells them apart. The result is
// null when no tooltip matches, which is why the caller asserts before it clicks.
QPushButton* buttonWithTip(QWidget& page, const QString& tip) {
  for (QPushButton* b : page.findChildren<QPushButton*>(QStringLiteral("tablebtn")))
    if (b->toolTip() == tip) return b;
  return nullptr;
}

// Searches the name column (2) in the order the model has at the moment and returns the first
// match, or -1. The row goes stale as soon as a device is added, deleted, renamed or the list is
// sorted, so the tests look it up again before each use.
int rowOf(const QVEquipmentModel& devices, const QString& name) {
  for (int r = 0; r < devices.rowCount(); ++r)
    if (devices.index(r, 2).data().toString() == name) return r;
  return -1;
}

// Whether a batch result arrives (now or within the wait).
bool waitBatches(QSignalSpy& finished, int count) {
  // The count is tested before each wait because QSignalSpy::wait only notices signals emitted
  // after it began. A batch that had already finished would otherwise cost the full wait and then
  // fail.
  while (finished.count() < count)
    if (!finished.wait(kResultWaitMs)) return false;
  return true;
}

// Goes the whole way once: button click, answered dialog, database job, result signal. The rows
// are then read through sqlite3 rather than through the program's own database layer, and the tree
// and device models are compared with what those rows say.
TEST_F(DevicePageTest, AddedDeviceIsStoredWithItsGroupAndChannelsAndShown) {
  TestDeviceTable page(nullptr, db.wrap());
  // Four channels of which two are analogue, so two names with text 1161 and two with text 1162
  // are expected below.
  page.makeResult = [](DeviceIteminfo*) { return newDevice(QStringLiteral("Lobby NVR"), 4, 2); };
  QSignalSpy finished(&page, &widget_device_table::batchFinished);
  QSignalSpy startWait(&page, &widget_device_table::StartWaitForDialgRequest);
  {
    // The answer has to be queued before the click, since a modal dialog keeps the click from
    // returning until it is closed.
    qvtest::ModalAnswers answers;
    answerDeviceDialog(answers, true);
    QPushButton* add = buttonWithTip(page, coreText(511));
    ASSERT_NE(add, nullptr);
    QTest::mouseClick(add, Qt::LeftButton);
  }
  // The page records the device each dialog was opened for. Null stands for a new device; the
  // modify test expects the row's own device here.
  ASSERT_EQ(page.targets, QList<DeviceIteminfo*>{nullptr}) << "add mode";
  EXPECT_TRUE(page.pendingBatch().isEmpty()) << "the batch went to its job";
  ASSERT_TRUE(waitBatches(finished, 1));
  EXPECT_EQ(startWait.count(), 0) << "no waiting dialog for one device";
  EXPECT_TRUE(notices().isEmpty());

  // The database assigns the ID, so it is read back by name and used as the key of the queries
  // that follow.
  const QString id = value(QStringLiteral("SELECT ID FROM TDevice WHERE Name = 'Lobby NVR'"));
  ASSERT_FALSE(id.isEmpty());
  const QString groupId = value(QStringLiteral("SELECT GroupID FROM TDevice WHERE ID = %1").arg(id));
  // The device's group is a row of its own, reached through GroupID. It carries the device's name
  // and hangs below group 1, the top group.
  EXPECT_EQ(value(QStringLiteral("SELECT Name FROM TGroup WHERE ID = %1").arg(groupId)), QStringLiteral("Lobby NVR"));
  EXPECT_EQ(value(QStringLiteral("SELECT parentID FROM TGroup WHERE ID = %1").arg(groupId)), QStringLiteral("1"));
  const QString stored = value(QStringLiteral("SELECT Password FROM TDevice WHERE ID = %1").arg(id));
  // Checked first because an empty password would also pass the check that the clear text is not
  // contained.
  EXPECT_FALSE(stored.isEmpty());
  EXPECT_FALSE(stored.contains(QStringLiteral("Sesame"))) << "the password is not stored in clear";
  // NO counts from 0 through both kinds of channel, while the number in the name starts again at 1
  // for each kind: the first IP channel is the third row, with NO 2 and the label number 1. The
  // name is label, number, underscore and device name.
  EXPECT_EQ(qvtest::sqlite3(db.path(), QStringLiteral("SELECT Name, NO, StreamType FROM TGroupChannel "
                                                      "WHERE DeviceID = %1 AND GroupID = %2 ORDER BY NO")
                                           .arg(id, groupId))
                .rows(),
            (QStringList{coreText(1161) + "1_Lobby NVR|0|1", coreText(1161) + "2_Lobby NVR|1|1",
                         coreText(1162) + "1_Lobby NVR|2|1", coreText(1162) + "2_Lobby NVR|3|1"}));
  // Twenty rows over four channels make five alarm rows for each channel.
  EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM TChannelAlarmConfig WHERE ChannelID IN "
                                 "(SELECT ID FROM TGroupChannel WHERE DeviceID = %1)")
                      .arg(id)),
            QStringLiteral("20"));
  EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM TChannelRight WHERE GroupChannelID IN "
                                 "(SELECT ID FROM TGroupChannel WHERE DeviceID = %1)")
                      .arg(id)),
            QStringLiteral("8"))
      << "two users, four channels";

  // The models: the group below the top group with its four channels, the device listed.
  qvGroupData* group = models->tree.getGroupByGrpID(groupId.toULongLong());
  // Fatal, because the lines below use the pointer.
  ASSERT_NE(group, nullptr);
  EXPECT_EQ(group->itemName(), QStringLiteral("Lobby NVR"));
  EXPECT_EQ(group->parent(), models->tree.getGroupByGrpID(1));
  ASSERT_EQ(group->childCount(), 4);
  // The lowest channel ID in the database belongs to the first child, so the nodes must have
  // received the IDs of their stored rows before they were shown, and in the same order.
  EXPECT_EQ(group->childAt(0)->m_ID, value(QStringLiteral("SELECT MIN(ID) FROM TGroupChannel WHERE DeviceID = %1")
                                               .arg(id))
                                         .toULongLong());
  const int row = rowOf(models->devices, QStringLiteral("Lobby NVR"));
  ASSERT_GE(row, 0);
  EXPECT_EQ(models->devices.getDeviceByRow(row)->m_ID, id.toULongLong());
  // Looking up by row and by ID must lead to the same object; a second object for one device would
  // let the two views drift apart.
  EXPECT_EQ(models->devices.getDevItemByID(id.toULongLong()), models->devices.getDeviceByRow(row));
}

TEST_F(DevicePageTest, CancelledAddChangesNothing) {
  TestDeviceTable page(nullptr, db.wrap());
  // A complete device is on offer, so nothing but the cancelled dialog can keep it out of the
  // list.
  page.makeResult = [](DeviceIteminfo*) { return newDevice(QStringLiteral("Never"), 2); };
  const int rows = models->devices.rowCount();
  {
    qvtest::ModalAnswers answers;
    answerDeviceDialog(answers, false);
    page.addDevice();
  }
  EXPECT_TRUE(page.pendingBatch().isEmpty());
  // With no job started there is no result signal to wait for, and the checks may follow at once.
  EXPECT_TRUE(page.runningJobs().isEmpty());
  EXPECT_EQ(models->devices.rowCount(), rows);
  // The two seeded devices.
  EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM TDevice")), QStringLiteral("2"));
}

// Guards the separation of batches: if both adds shared one batch or one job slot, the second
// could overwrite the first or store it again. Counting the rows catches both a lost and a doubled
// device.
TEST_F(DevicePageTest, TwoAddsBeforeTheFirstResultBothLand) {
  TestDeviceTable page(nullptr, db.wrap());
  // Each dialog takes the next name, so the list must hold at least as many names as dialogs are
  // answered; takeFirst needs a list that is not empty.
  QStringList next{QStringLiteral("First"), QStringLiteral("Second")};
  page.makeResult = [&next](DeviceIteminfo*) { return newDevice(next.takeFirst(), 2); };
  QSignalSpy finished(&page, &widget_device_table::batchFinished);
  {
    // The database thread is busy: neither job can report before both were started.
    qvtest::HeldDatabaseThread held(db.wrap());
    // Both adds must wait until the thread is really held. Otherwise the first job could finish
    // before the second starts, and the test would pass without meeting the case it is about.
    ASSERT_TRUE(held.waitHeld());
    qvtest::ModalAnswers answers;
    answerDeviceDialog(answers, true);
    answerDeviceDialog(answers, true);
    page.addDevice();
    page.addDevice();
    EXPECT_EQ(page.runningJobs().size(), 2) << "a job per batch";
    EXPECT_TRUE(page.pendingBatch().isEmpty());
    EXPECT_EQ(finished.count(), 0);
    // Released before waiting for the results, as neither job can finish while the thread is held.
    held.release();
  }
  ASSERT_TRUE(waitBatches(finished, 2));
  // The first argument of batchFinished is the batch's tag. The tags must differ, but which batch
  // finishes first is left open.
  EXPECT_NE(finished[0][0], finished[1][0]);
  EXPECT_TRUE(page.runningJobs().isEmpty());
  // Two seeded devices and the two added here.
  EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM TDevice")), QStringLiteral("4")) << "each stored once";
  EXPECT_EQ(models->devices.rowCount(), 4);
  for (const char* name : {"First", "Second"}) {
    const QString id = value(QStringLiteral("SELECT ID FROM TDevice WHERE Name = '%1'").arg(name));
    ASSERT_FALSE(id.isEmpty()) << name;
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM TGroupChannel WHERE DeviceID = %1").arg(id)),
              QStringLiteral("2"));
    const int row = rowOf(models->devices, QString::fromLatin1(name));
    ASSERT_GE(row, 0) << name;
    // The group is found through the ID kept in the listed device, so this also shows that each
    // device points to its own group, with its own two channels.
    qvGroupData* group = models->tree.getGroupByGrpID(models->devices.getDeviceByRow(row)->m_groupID);
    ASSERT_NE(group, nullptr) << name;
    EXPECT_EQ(group->childCount(), 2);
  }
  EXPECT_TRUE(notices().isEmpty());
}

TEST_F(DevicePageTest, DeviceWhoseRowsFailIsNamedAndLeavesNothing) {
  // Channel names end in an underscore and the device name, so this pattern hits the channels of
  // "Broken cam" and leaves those of other devices alone.
  ASSERT_TRUE(refuseChannelsOf(db.path(), QStringLiteral("%_Broken%")));
  TestDeviceTable page(nullptr, db.wrap());
  // A QPointer turns null when its object is destroyed, so the test can watch the device being
  // freed without owning it.
  QPointer<QObject> made;
  page.makeResult = [&made](DeviceIteminfo*) {
    DeviceIteminfo* dev = newDevice(QStringLiteral("Broken cam"), 2);
    made = dev;
    return dev;
  };
  QSignalSpy finished(&page, &widget_device_table::batchFinished);
  const int rows = models->devices.rowCount();
  // Both counts are taken before the add. Comparing them afterwards finds a node or row that was
  // put in early and not taken out again, whatever its name.
  const int groups = models->tree.getAllGroup().size();
  {
    qvtest::ModalAnswers answers;
    answerDeviceDialog(answers, true);
    page.addDevice();
  }
  ASSERT_TRUE(waitBatches(finished, 1));
  ASSERT_EQ(notices().size(), 1);
  EXPECT_TRUE(notices().first().contains(QStringLiteral("Broken cam"))) << notices().first().toStdString();
  EXPECT_EQ(models->devices.rowCount(), rows);
  EXPECT_EQ(rowOf(models->devices, QStringLiteral("Broken cam")), -1);
  EXPECT_EQ(models->tree.getAllGroup().size(), groups) << "no stray group";
  // Only the channel rows are refused, yet the device row and the group row of the same device
  // must be absent as well: a failure partway may not leave half a device stored.
  EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM TDevice WHERE Name = 'Broken cam'")), QStringLiteral("0"));
  EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM TGroup WHERE Name = 'Broken cam'")), QStringLiteral("0"));
  // The device object is freed, not left behind.
  EXPECT_TRUE(waitGone(made));
}

TEST_F(DevicePageTest, FoundDevicesGetUniqueNamesAndTheirFailuresAreNamed) {
  // Found devices log in once listed; here their channel rows are refused,
  // so none is listed and the notice names both.
  ASSERT_TRUE(refuseChannelsOf(db.path(), QStringLiteral("%")));
  TestDeviceTable page(nullptr, db.wrap());
  QSignalSpy finished(&page, &widget_device_table::batchFinished);
  QSignalSpy startWait(&page, &widget_device_table::StartWaitForDialgRequest);
  QSignalSpy stopWait(&page, &widget_device_table::StopWaitForDialgRequest);
  // One row is passed twice with a name that is already taken. A unique name must therefore differ
  // from the listed devices and also from the other device of the same batch.
  OnlineDeviceRow row;
  row.name = QStringLiteral("Depot");  // taken by a seeded device
  row.address = QStringLiteral("127.0.0.7");
  row.user = QStringLiteral("admin");
  row.channelNum = 2;
  row.mediaPort = 34567;
  // The returned tag is the one batchFinished reports later, which lets a caller match the result
  // to its request.
  const quint32 tag = page.addOnlineDevice({row, row}, QPoint(321, 123));
  // The request for the waiting dialog is already out when addOnlineDevice returns, with the x and
  // y of the given point as its arguments.
  ASSERT_EQ(startWait.count(), 1);
  EXPECT_EQ(startWait[0][0].toInt(), 321);
  EXPECT_EQ(startWait[0][1].toInt(), 123);
  ASSERT_TRUE(waitBatches(finished, 1));
  EXPECT_EQ(finished[0][0].toUInt(), tag);
  EXPECT_EQ(stopWait.count(), 1) << "the result ends the waiting";
  ASSERT_EQ(notices().size(), 1);
  // Both new names stand in a single notice. "Depot" itself is taken, so the counting starts at 1
  // and the second device moves on to 2.
  EXPECT_TRUE(notices().first().contains(QStringLiteral("Depot(1), Depot(2)"))) << notices().first().toStdString();
  EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM TDevice")), QStringLiteral("2"));
}

// Three attempts on the same device, in an order that matters: cancelled, refused by the database,
// then successful. The first two must leave everything in place for the next one.
TEST_F(DevicePageTest, DeleteOneAsksAndTakesTheDeviceOutOnlyOnceItsRowsAreGone) {
  TestDeviceTable page(nullptr, db.wrap());
  QVEquipmentModel& devices = models->devices;
  const int depot = rowOf(devices, QStringLiteral("Depot"));
  ASSERT_GE(depot, 0);
  {
    qvtest::ModalAnswers answers;
    answers.answer(QStringLiteral("Dialog_Base"), -1);  // cancel
    page.deleteInfo(depot);
    // Proves the question was really asked; without it a delete that did nothing at all would pass
    // as a cancelled one.
    ASSERT_EQ(answers.seen().size(), 1);
  }
  EXPECT_NE(devices.getDevItemByID(3), nullptr);

  // The database refuses: the device stays listed with its group.
  ASSERT_TRUE(qvtest::failDeletesOf(db.path(), QStringLiteral("TGroupChannel")));
  {
    qvtest::ModalAnswers answers;
    answers.answer(QStringLiteral("Dialog_Base"), 0);
    // No signal is awaited here: the checks below rely on the delete having ended, either way,
    // when deleteInfo returns.
    page.deleteInfo(rowOf(devices, QStringLiteral("Depot")));
  }
  EXPECT_NE(devices.getDevItemByID(3), nullptr);
  EXPECT_NE(models->tree.getGroupByGrpID(2), nullptr);
  // The device row must survive although only the channel rows were protected, which catches a
  // partial delete.
  EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM TDevice WHERE ID = 3")), QStringLiteral("1"));
  // Notices add up over the test, so a count of one also shows that the cancelled attempt said
  // nothing.
  EXPECT_EQ(notices().size(), 1) << "the failure is told";

  // Takes away the trigger behind the refusal; the exit code is checked because a trigger left in
  // place would make the last attempt fail for the wrong reason.
  ASSERT_EQ(qvtest::sqlite3(db.path(), QStringLiteral("DROP TRIGGER fail_TGroupChannel;")).exitCode, 0);
  {
    qvtest::ModalAnswers answers;
    answers.answer(QStringLiteral("Dialog_Base"), 0);
    page.deleteInfo(rowOf(devices, QStringLiteral("Depot")));
  }
  EXPECT_EQ(devices.getDevItemByID(3), nullptr);
  EXPECT_EQ(rowOf(devices, QStringLiteral("Depot")), -1);
  EXPECT_EQ(models->tree.getGroupByGrpID(2), nullptr);
  EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM TDevice WHERE ID = 3")), QStringLiteral("0"));
  EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM TGroupChannel WHERE DeviceID = 3")), QStringLiteral("0"));
  // The other seeded device stays, so the delete was limited to the chosen ID.
  EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM TDevice WHERE ID = 9")), QStringLiteral("1"));
}

// The dialog works on a copy, and only a confirmed copy takes the device's place. The three rounds
// are cancelled, confirmed with the same name, and confirmed with a new one; signals and log
// entries add up across them.
TEST_F(DevicePageTest, ModifyThroughTheCopyRenamesTheGroup) {
  TestDeviceTable page(nullptr, db.wrap());
  QVEquipmentModel& devices = models->devices;
  QSignalSpy refresh(&page, &widget_device_table::UpdataChannelTable);
  DeviceIteminfo* depot = devices.getDevItemByID(3);
  ASSERT_NE(depot, nullptr);

  // Cancelled: nothing changes.
  page.makeResult = [](DeviceIteminfo* target) { return renamedCopy(*target, QStringLiteral("Ignored")); };
  {
    qvtest::ModalAnswers answers;
    answerDeviceDialog(answers, false);
    page.ModifyInfo(rowOf(devices, QStringLiteral("Depot")));
  }
  EXPECT_EQ(page.targets, QList<DeviceIteminfo*>{depot}) << "modify mode on the row's device";
  EXPECT_EQ(devices.getDevItemByID(3), depot);
  EXPECT_EQ(depot->m_name, QStringLiteral("Depot"));
  EXPECT_EQ(refresh.count(), 0);

  // The same name: the group node takes it, the group row is not written.
  page.makeResult = [](DeviceIteminfo* target) { return renamedCopy(*target, target->m_name); };
  {
    qvtest::ModalAnswers answers;
    answerDeviceDialog(answers, true);
    page.ModifyInfo(rowOf(devices, QStringLiteral("Depot")));
  }
  // The list now holds another object under the same ID. From here on the old pointer is only
  // compared, not dereferenced.
  EXPECT_NE(devices.getDevItemByID(3), depot) << "the copy replaced the device";
  // Has to be checked before the rename below, since the log keeps its entries and the rename is
  // expected to add this very one.
  EXPECT_FALSE(models->services.neighbours->log.contains(QStringLiteral("ModGroup 2")));

  page.makeResult = [](DeviceIteminfo* target) { return renamedCopy(*target, QStringLiteral("Main depot")); };
  {
    qvtest::ModalAnswers answers;
    answerDeviceDialog(answers, true);
    page.ModifyInfo(rowOf(devices, QStringLiteral("Depot")));
  }
  DeviceIteminfo* renamed = devices.getDevItemByID(3);
  ASSERT_NE(renamed, nullptr);
  EXPECT_EQ(renamed->m_name, QStringLiteral("Main depot"));
  EXPECT_EQ(value(QStringLiteral("SELECT Name FROM TDevice WHERE ID = 3")), QStringLiteral("Main depot"));
  // The device and its group are stored apart, so the new name is checked in both rows and then in
  // the tree node.
  EXPECT_EQ(value(QStringLiteral("SELECT Name FROM TGroup WHERE ID = 2")), QStringLiteral("Main depot"));
  ASSERT_NE(models->tree.getGroupByGrpID(2), nullptr);
  EXPECT_EQ(models->tree.getGroupByGrpID(2)->itemName(), QStringLiteral("Main depot"));
  EXPECT_TRUE(models->services.neighbours->log.contains(QStringLiteral("ModGroup 2")));
  // One refresh for each confirmed round and none for the cancelled one. The index it carries is
  // invalid, so it points to no particular row.
  ASSERT_EQ(refresh.count(), 2);
  EXPECT_FALSE(refresh.last()[0].value<QModelIndex>().isValid());
}

}  // namespace
}  // namespace devicepage
