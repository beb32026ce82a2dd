// The alarm list: new alarms on top within the row cap, the kinds the
// filter hides kept (within the item cap) and shown again, a snapshot's
// result redrawing its one cell (a late one for a gone alarm dropped), the
// urgent pop-up raised by shown alarm inputs in account mode, the linkage
// each alarm sets off by its channel's row (through the recording stand-in
// of the linkage), one alarm sound a second, a drain's rows inserted at
// once, clearing, and the deletion hooks.
#include <gtest/gtest.h>

#include <QAbstractItemModel>
#include <QSignalSpy>
#include <thread>

#include "alarm/AlarmTestSupport.h"
#include "alarm/AlarmTestTexts.h"
#include "alarm/config/qvChannelAlarm.h"
#include "alarm/list/alarm_modelitem.h"
#include "alarm/list/alarm_tablemodel.h"
#include "core/TreeStandIn.h"
#include "core/device/DeviceIteminfo.h"
#include "core/tree/qvChannelData.h"
#include "support/qt/QtTestWait.h"

namespace qvtest {
namespace {

// Fixture for the alarm list. The linkage rows sit in static storage of qvChannelAlarm and outlive
// a test, so they are emptied before and after each one; a row left over would change which
// linkage the next test's alarms set off. The AlarmSetting is made inside each test instead of
// here, because its constructor argument picks the login mode and some tests need both modes.
class AlarmListTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Runs whatever an earlier test left queued on this thread before the rows are emptied, so
    // that nothing late acts on this test's rows.
    QCoreApplication::processEvents();
    qvChannelAlarm::clearAlarmChs();
  }
  void TearDown() override { qvChannelAlarm::clearAlarmChs(); }

  // Reads the alarm's ID back through the model's own role, so a test can follow one alarm while
  // its row number shifts under newer ones.
  static quint64 rowId(const AlarmSetting& s, int row) {
    return s.list->itemModel()->index(row, 0).data(alarm_modelitem::kAlarmIdRole).toULongLong();
  }
  static int rows(const AlarmSetting& s) { return s.list->itemModel()->rowCount(); }
  // Stores one linkage row for a channel and alarm type. The bits count for the intelligent row,
  // one bit for each kind, and the default 0 names no kind. The tests call this before they add
  // the alarm the row is meant for.
  static void setRow(quint64 channelId, ALARM_TYPE type, bool capture, bool record, bool popup, bool sound,
                     int bits = 0) {
    QVChannelAlarmConfig row(channelId, type);
    row.TriggerCapture = capture;
    row.TriggerRecord = record;
    row.TriggerPopup = popup;
    row.TriggerSound = sound;
    row.IntelligentBit = bits;
    qvChannelAlarm::addAlarmConfigs(row);
  }
};

TEST_F(AlarmListTest, TheTableHoldsTheNewestRowsOnTopUpToItsCap) {
  AlarmSetting s;
  // With the switch off no sound is scheduled, so filling the table leaves nothing pending.
  s.switches->sound = false;
  // The loop index is also the time offset of the alarm, which lets the time column tell which
  // alarm a row belongs to.
  for (int i = 0; i < alarm_tablemodel::kMaxRows; ++i)
    s.list->addAlarm(s.device.get(), alarmOf(ALARM_MOTION, quint64(i % 4), 1, i));
  ASSERT_EQ(rows(s), alarm_tablemodel::kMaxRows);
  const quint64 oldest = rowId(s, rows(s) - 1);
  // One alarm more than the table takes. Its offset 999 lies beyond those of the loop, so the time
  // in row 0 can only be this alarm's.
  s.list->addAlarm(s.device.get(), alarmOf(ALARM_MOTION, 2, 1, 999));
  EXPECT_EQ(rows(s), alarm_tablemodel::kMaxRows);
  EXPECT_EQ(s.list->itemModel()->index(0, 0).data().toString(), alarmTimeOf(999).toString("yyyy-MM-dd hh:mm:ss"));
  EXPECT_NE(rowId(s, rows(s) - 1), oldest) << "the oldest row went";
  EXPECT_EQ(s.list->itemCount(), alarm_tablemodel::kMaxRows + 1) << "its item stays for the filter";
  // Strictly falling IDs rule out a duplicated row as well as a wrong order.
  for (int row = 1; row < rows(s); ++row) ASSERT_GT(rowId(s, row - 1), rowId(s, row)) << "newest first";
}

TEST_F(AlarmListTest, HiddenKindsAreKeptAndShownAgainNewestFirst) {
  AlarmSetting s;
  s.list->setShowAlarmType({ALARM_MOTION});
  s.list->addAlarm(s.device.get(), alarmOf(ALARM_MOTION, 0, 1, 0));
  // The inputs get offsets 1 to 600, after the motion alarm's 0. Together they make 601 items but
  // only one visible row.
  for (int i = 0; i < 600; ++i) s.list->addAlarm(s.device.get(), alarmOf(ALARM_IO, 1, 1, i + 1));
  EXPECT_EQ(rows(s), 1);
  EXPECT_EQ(s.list->itemCount(), 601);
  EXPECT_TRUE(s.urgent->alarms.isEmpty()) << "hidden alarm inputs raise nothing";

  s.list->setShowAlarmType({ALARM_MOTION, ALARM_IO});
  // All 601 items now pass the filter and the row cap cuts them from the old end: the last input,
  // with offset 600, is on top.
  EXPECT_EQ(rows(s), alarm_tablemodel::kMaxRows);
  EXPECT_EQ(s.list->itemModel()->index(0, 0).data().toString(), alarmTimeOf(600).toString("yyyy-MM-dd hh:mm:ss"));

  // With every box unticked the kinds that cannot be hidden still show.
  s.list->setShowAlarmType({});
  for (ALARM_TYPE type : {ALARM_HDD, ALARM_INTEL_LINE, ALARM_DEVICE_259, ALARM_SOUND})
    s.list->addAlarm(s.device.get(), alarmOf(type, 0, 1, 700));
  // Four rows also means that the 601 motion and input alarms have left the table, though none of
  // their kinds was cleared from the list.
  EXPECT_EQ(rows(s), 4);
}

TEST_F(AlarmListTest, AlarmsTheFilterHidesAreNotKeptWithoutBound) {
  AlarmSetting s;
  s.list->setShowAlarmType({ALARM_MOTION});
  s.list->addAlarm(s.device.get(), alarmOf(ALARM_MOTION, 0, 1));
  const quint64 motion = rowId(s, 0);
  // With the motion alarm this adds kMaxItems + 101 alarms, so the oldest 101 must go: the motion
  // alarm and the first 100 inputs.
  for (int i = 0; i < alarm_tablemodel::kMaxItems + 100; ++i)
    s.list->addAlarm(s.device.get(), alarmOf(ALARM_IO, 1, i % 2));
  EXPECT_EQ(s.list->itemCount(), alarm_tablemodel::kMaxItems);
  // The motion alarm was the oldest: its item and its row are gone together.
  EXPECT_EQ(s.list->item(motion), nullptr);
  // The only visible row belonged to the dropped item. If it stayed, it would point to an alarm
  // the list no longer has.
  EXPECT_EQ(rows(s), 0);
  s.list->setShowAlarmType({ALARM_MOTION, ALARM_IO});
  EXPECT_EQ(rows(s), alarm_tablemodel::kMaxRows);
}

TEST_F(AlarmListTest, ASnapshotResultRedrawsItsOneCell) {
  AlarmSetting s;
  for (int i = 0; i < 3; ++i) s.list->addAlarm(s.device.get(), alarmOf(ALARM_MOTION, 0, 1, i));
  // The middle of three rows, so that an update sent to the first or last row by mistake would be
  // noticed.
  const quint64 middle = rowId(s, 1);
  // The spies are attached after the alarms are added, so they count only what the snapshot result
  // causes.
  QSignalSpy changed(s.list->itemModel(), &QAbstractItemModel::dataChanged);
  QSignalSpy reset(s.list->itemModel(), &QAbstractItemModel::modelReset);
  QSignalSpy widths(s.list.get(), &alarm_tablemodel::SetTableColumnWidth);

  // From another thread, as the snapshot job reports it.
  std::thread([middle] { alarm_tablemodel::postCaptureResult(middle, QStringLiteral("/p/101_1_Gate_1.jpg")); }).join();
  ASSERT_TRUE(waitUntil([&] { return changed.count() == 1; }));
  const QModelIndex cell = changed.at(0).at(0).toModelIndex();
  // Equal top-left and bottom-right indexes mean that the change covers exactly one cell.
  EXPECT_EQ(cell, changed.at(0).at(1).toModelIndex());
  EXPECT_EQ(cell.row(), 1);
  EXPECT_EQ(cell.column(), alarm_modelitem::kCaptureColumn);
  EXPECT_EQ(cell.data().toString(), "101_1_Gate_1.jpg");
  // A model reset would make attached views drop their selection, so a single file name must not
  // cause one.
  EXPECT_EQ(reset.count(), 0);
  EXPECT_EQ(widths.count(), 0);

  // A result for an alarm the list no longer holds changes nothing.
  s.list->clearList();
  alarm_tablemodel::postCaptureResult(middle, QStringLiteral("/p/late.jpg"));
  alarm_tablemodel::postCaptureResult(99999, QString());
  // Without running the event loop the count below could stay at 1 merely because the late results
  // were still queued.
  QCoreApplication::processEvents();
  EXPECT_EQ(changed.count(), 1);
}

TEST_F(AlarmListTest, ShownAlarmInputsRaiseTheUrgentPopupInAccountModeOnly) {
  {
    AlarmSetting s;
    s.list->addAlarm(s.device.get(), alarmOf(ALARM_IO, 2, 1, 5));
    s.list->addAlarm(s.device.get(), alarmOf(ALARM_MOTION, 2, 1, 6));
    s.list->RefreshTable();  // a rebuild raises nothing
    // Three chances to raise it, one pop-up: the input raises it, while the motion alarm and the
    // rebuild do not.
    ASSERT_EQ(s.urgent->alarms.size(), 1);
    EXPECT_EQ(s.urgent->alarms.at(0),
              QStringList({alarmTimeOf(5).toString("yyyy-MM-dd hh:mm:ss"), "Depot", textOf(105), "Gate 3_" + textOf(115)}));
  }
  AlarmSetting device(1);
  device.list->addAlarm(device.device.get(), alarmOf(ALARM_IO, 2, 1));
  // The row is shown, so the missing pop-up comes from the login mode and not from the filter.
  EXPECT_EQ(rows(device), 1);
  EXPECT_TRUE(device.urgent->alarms.isEmpty());
}

struct LinkageCase {
  const char* name;
  ALARM_TYPE type;
  int status;
  bool popupSwitch;
  int captures, records, popups;
  bool sound;
};

TEST_F(AlarmListTest, EachAlarmSetsOffTheLinkageItsChannelRowAsksFor) {
  // Channel 101 (number 1): motion with every trigger, the intelligent row
  // for kind 6 only (bit 1), no PIR row.
  const LinkageCase cases[] = {
      {"motion start", ALARM_MOTION, 1, true, 1, 1, 1, true},
      {"motion end", ALARM_MOTION, 0, true, 0, 0, 0, false},
      {"pop-up switch off", ALARM_MOTION, 1, false, 1, 1, 0, true},
      {"intelligent kind of the row", ALARM_INTEL_LINE, 1, true, 1, 1, 1, true},
      {"intelligent kind not of the row", ALARM_INTEL_OBJECT, 1, true, 0, 0, 0, false},
      {"PIR without a row", ALARM_PIR, 1, true, 0, 0, 0, true},
      {"disk", ALARM_HDD, 1, true, 0, 0, 0, false},
      {"message 259", ALARM_DEVICE_259, 1, true, 0, 0, 0, false},
      {"sound alarm", ALARM_SOUND, 1, true, 0, 0, 0, false},
  };
  for (const LinkageCase& c : cases) {
    SCOPED_TRACE(c.name);
    // The rows are static, so each case builds them afresh before its alarm arrives.
    qvChannelAlarm::clearAlarmChs();
    setRow(101, ALARM_MOTION, true, true, true, true);
    setRow(101, ALARM_INTELLIGENT, true, true, true, true, 2);
    AlarmSetting s;
    s.addChannel(100, 0, QStringLiteral("Gate 1"));  // the disk's channel 0 exists
    s.switches->popup = c.popupSwitch;
    s.linkage->recordPath = QStringLiteral("/r/101_2_Gate 2_20261217102030.avi");
    const quint64 channel = c.type == ALARM_HDD ? 0 : 1;
    s.list->addAlarm(s.device.get(), alarmOf(c.type, channel, c.status));
    // The alarm is listed in every case, so zero counts below mean that no linkage was asked for,
    // not that the alarm was dropped.
    ASSERT_EQ(s.list->itemCount(), 1);
    EXPECT_EQ(int(s.linkage->captures.size()), c.captures);
    EXPECT_EQ(int(s.linkage->records.size()), c.records);
    EXPECT_EQ(int(s.linkage->popups.size()), c.popups);
    // A channel without a row captures, records and pops up nothing, yet its sound is still
    // scheduled, as the PIR case shows.
    EXPECT_EQ(s.list->isSoundPending(), c.sound);
    if (c.captures) {
      const QVAlarmActionRequest& r = s.linkage->captures.front();
      // The request carries the list's own alarm ID, the key by which postCaptureResult finds the
      // item again.
      EXPECT_EQ(r.alarmId, rowId(s, 0));
      EXPECT_EQ(r.deviceId, AlarmSetting::kDeviceId);
      EXPECT_EQ(r.channelId, 101u);
      EXPECT_EQ(r.channelNumber, 1u);
      // For an intelligent alarm this is its own type, ALARM_INTEL_LINE, and not the
      // ALARM_INTELLIGENT of the row that allowed it.
      EXPECT_EQ(r.type, c.type);
      EXPECT_EQ(r.time, alarmTimeOf());
    }
    if (c.records) {
      EXPECT_EQ(s.list->itemModel()->index(0, 5).data().toString(), "101_2_Gate 2_20261217102030.avi");
    }
  }
}

TEST_F(AlarmListTest, OneSoundASecondOfTheFirstAlarmAndItsRowsSwitch) {
  setRow(101, ALARM_MOTION, false, false, false, true);
  setRow(102, ALARM_IO, false, false, false, false);
  {
    AlarmSetting s;
    // Five alarms in one drain: the motion alarm comes first and its row asks for sound, and the
    // four PIR alarms after it must not add sounds of their own.
    s.list->beginAlarmBatch();
    s.list->addAlarm(s.device.get(), alarmOf(ALARM_MOTION, 1, 1));
    for (int i = 0; i < 4; ++i) s.list->addAlarm(s.device.get(), alarmOf(ALARM_PIR, 3, 1));
    s.list->endAlarmBatch();
    ASSERT_TRUE(waitUntil([&] { return !s.list->isSoundPending(); }, 5000));
    EXPECT_EQ(s.linkage->sounds, std::vector<ALARM_TYPE>({ALARM_MOTION}));
  }
  {
    // The row of the alarm input says no sound; the switch off schedules none.
    AlarmSetting s;
    s.list->addAlarm(s.device.get(), alarmOf(ALARM_IO, 2, 1));
    // The sound is scheduled even though the row refuses it; the refusal shows only in that
    // nothing has been played once it is no longer pending.
    ASSERT_TRUE(s.list->isSoundPending());
    // The wait has to come first, since an empty list of sounds proves nothing while one is still
    // pending.
    ASSERT_TRUE(waitUntil([&] { return !s.list->isSoundPending(); }, 5000));
    EXPECT_TRUE(s.linkage->sounds.empty());
    s.switches->sound = false;
    s.list->addAlarm(s.device.get(), alarmOf(ALARM_MOTION, 1, 1));
    EXPECT_FALSE(s.list->isSoundPending());
  }
  {
    // In device-login mode the rows' sound switch does not count.
    AlarmSetting s(1);
    s.list->addAlarm(s.device.get(), alarmOf(ALARM_IO, 2, 1));
    ASSERT_TRUE(waitUntil([&] { return !s.list->isSoundPending(); }, 5000));
    // The row of channel 102 set above still says no sound, and the input is heard all the same.
    EXPECT_EQ(s.linkage->sounds, std::vector<ALARM_TYPE>({ALARM_IO}));
  }
}

TEST_F(AlarmListTest, ADrainsRowsGoOnTopInOneInsertion) {
  AlarmSetting s;
  QSignalSpy inserted(s.list->itemModel(), &QAbstractItemModel::rowsInserted);
  s.list->beginAlarmBatch();
  for (int i = 0; i < 10; ++i) s.list->addAlarm(s.device.get(), alarmOf(ALARM_MOTION, 0, 1, i));
  EXPECT_EQ(rows(s), 0) << "nothing shows before the drain ends";
  s.list->endAlarmBatch();
  ASSERT_EQ(inserted.count(), 1);
  // The signal's arguments are parent, first and last: rows 0 to 9 for the ten alarms, so a view
  // updates once instead of ten times.
  EXPECT_EQ(inserted.at(0).at(1).toInt(), 0);
  EXPECT_EQ(inserted.at(0).at(2).toInt(), 9);
  // The last alarm added ends up in row 0, so the batch keeps the newest-first order of single
  // additions.
  EXPECT_EQ(s.list->itemModel()->index(0, 0).data().toString(), alarmTimeOf(9).toString("yyyy-MM-dd hh:mm:ss"));
}

TEST_F(AlarmListTest, ClearingAndTheDeletionHooks) {
  AlarmSetting s;
  QSignalSpy cleared(s.list.get(), &alarm_tablemodel::clearAllAlarmForEmap);
  QSignalSpy emap(s.list.get(), &alarm_tablemodel::sendAlarmInfoForEmap);
  s.list->addAlarm(s.device.get(), alarmOf(ALARM_MOTION, 3, 1));
  ASSERT_EQ(emap.count(), 1);
  // The signal carries the group channel's ID, 103, and not the channel number 3 that the alarm
  // came with.
  EXPECT_EQ(emap.at(0).at(1).toULongLong(), 103u);
  s.list->clearList();
  EXPECT_EQ(rows(s), 0);
  EXPECT_EQ(s.list->itemCount(), 0);
  EXPECT_EQ(cleared.count(), 1);

  // The list is already empty here, so stopping a channel's linkage does not depend on its alarms
  // still being listed. Index 2 is channel 102.
  s.list->processDelGroupChannel(s.tree->channelsOf(AlarmSetting::kDeviceId).at(2));
  EXPECT_EQ(s.linkage->stopped, std::vector<quint64>({102}));
  s.linkage->stopped.clear();
  s.list->processDelRealDev(s.device.get());
  // 102 is stopped a second time because the hook does not take the channel out of the tree;
  // deleting a device goes through all the channels the tree has for it.
  EXPECT_EQ(s.linkage->stopped, std::vector<quint64>({100, 101, 102, 103}));
}

}  // namespace
}  // namespace qvtest
