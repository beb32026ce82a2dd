// One device alarm as an item of the alarm list: which text it shows and
// whether it counts as a start (by type, status and device kind), its row
// in both login modes (a disk alarm's, a linked file's name in blue), the
// alarm-log statement the log makes of the same value (account mode, logged
// types only), and the channel it names (the lowest group-channel ID of the
// device's number; none for a number the device lacks).
#include <gtest/gtest.h>

#include <QColor>

#include "alarm/AlarmTestSupport.h"
#include "alarm/AlarmTestTexts.h"
#include "alarm/list/alarm_modelitem.h"
#include "alarm/log/QVLog.h"
#include "core/device/DeviceIteminfo.h"
#include "core/tree/qvChannelData.h"

namespace qvtest {
namespace {

// The alarm log's row of a device's cached alarm, as a drain hands it on.
QVSqlStatement logRowOf(DeviceIteminfo* device, const AlarmCache& alarm) {
  QVLog* log = QVLog::instance();
  return log ? log->alarmStatement(alarm_modelitem::eventOf(device, alarm)) : QVSqlStatement();
}

struct TextCase {
  ALARM_TYPE type;
  int status;
  bool ipCamera;
  int text;  // 0: none
  bool started;
};

constexpr TextCase kTextCases[] = {
    {ALARM_MOTION, 1, false, 147, true},      {ALARM_MOTION, 0, false, 149, false},
    {ALARM_MOTION, 2, false, 0, false},       {ALARM_IO, 1, false, 115, true},
    {ALARM_IO, 0, false, 116, false},         {ALARM_VIDEO_LOSS, 0, false, 310, false},
    {ALARM_PIR, 1, true, 192, true},          {ALARM_INTEL_248, 0, true, 179, true},
    {ALARM_INTEL_248, 7, true, 179, true},    {ALARM_INTEL_248, 1, false, 181, true},
    {ALARM_INTEL_248, 0, false, 180, false},  {ALARM_INTEL_LINE, 1, true, 120, true},
    {ALARM_DEVICE_259, 1, false, 298, true},  {ALARM_SOUND, 1, false, 259, true},
    {ALARM_SOUND, 0, false, 258, false},      {ALARM_HDD, 1, false, 0, false},
    {ALARM_INTELLIGENT, 1, false, 0, false},  {ALARM_RESERVED, 1, false, 0, false},
};

TEST(AlarmItem, TextAndStartFollowTypeStatusAndDeviceKind) {
  AlarmSetting s;
  for (const TextCase& c : kTextCases) {
    SCOPED_TRACE(testing::Message() << "type " << c.type << " status " << c.status << " ipc " << c.ipCamera);
    s.device->m_devType = c.ipCamera ? 4 : 6;
    const alarm_modelitem item(s.device.get(), alarmOf(c.type, 1, c.status), 9);
    ASSERT_TRUE(item.isValid());
    EXPECT_EQ(item.alarmText(), textOrNone(c.text));
    EXPECT_EQ(item.isStarted(), c.started);
    EXPECT_EQ(item.data(3, Qt::DisplayRole).toString(), textOrNone(c.text));
  }
}

TEST(AlarmItem, RowOfAnAccountModeAlarmAndItsLinkedFiles) {
  AlarmSetting s;
  alarm_modelitem item(s.device.get(), alarmOf(ALARM_MOTION, 1, 1), 42);
  ASSERT_EQ(alarm_modelitem::columnCount(), 6);
  const QStringList expected = {"2026-12-17 10:20:30", "Depot Gate 2", textOf(148), textOf(147), textOf(152),
                                textOf(153)};
  for (int column = 0; column < 6; ++column)
    EXPECT_EQ(item.data(column, Qt::DisplayRole).toString(), expected[column]) << column;
  EXPECT_EQ(item.data(0, alarm_modelitem::kAlarmIdRole).toULongLong(), 42u);
  EXPECT_EQ(item.channelId(), 101u);
  EXPECT_EQ(item.deviceId(), AlarmSetting::kDeviceId);

  // A failed snapshot, then files: their names in blue.
  item.setCaptureResult(QString());
  EXPECT_EQ(item.data(4, Qt::DisplayRole).toString(), textOf(1229));
  EXPECT_FALSE(item.data(4, Qt::ForegroundRole).isValid());
  item.setCaptureResult(QStringLiteral("/pictures/20261217/101_1_Gate 2_20261217102030.jpg"));
  item.setRecordPath(QStringLiteral("/records/20261217/101_2_Gate 2_20261217102030.avi"));
  EXPECT_EQ(item.data(4, Qt::DisplayRole).toString(), "101_1_Gate 2_20261217102030.jpg");
  EXPECT_EQ(item.data(5, Qt::DisplayRole).toString(), "101_2_Gate 2_20261217102030.avi");
  EXPECT_EQ(item.data(4, Qt::ForegroundRole).value<QColor>(), QColor(Qt::blue));
  EXPECT_EQ(item.data(5, Qt::ForegroundRole).value<QColor>(), QColor(Qt::blue));
}

TEST(AlarmItem, LogStatementOnlyForLoggedTypesInAccountMode) {
  AlarmSetting s;
  const QVSqlStatement motion = logRowOf(s.device.get(), alarmOf(ALARM_MOTION, 2, 0));
  ASSERT_FALSE(motion.sql.isEmpty()) << "ends are logged too";
  EXPECT_TRUE(motion.values.contains(QVariant(qlonglong(102)))) << "the group channel";
  for (ALARM_TYPE unlogged : {ALARM_HDD, ALARM_INTELLIGENT, ALARM_RESERVED}) {
    EXPECT_TRUE(logRowOf(s.device.get(), alarmOf(unlogged, 0, 1)).sql.isEmpty()) << unlogged;
  }
  // A disk alarm names the device alone and has no text.
  const alarm_modelitem disk(s.device.get(), alarmOf(ALARM_HDD, 0, 1), 3);
  EXPECT_EQ(disk.data(1, Qt::DisplayRole).toString(), "Depot");
  EXPECT_TRUE(disk.data(3, Qt::DisplayRole).toString().isEmpty());
}

TEST(AlarmItem, DeviceLoginRowsHaveFourColumnsAndNoLogStatement) {
  AlarmSetting s(1);
  ASSERT_EQ(alarm_modelitem::columnCount(), 4);
  const alarm_modelitem item(s.device.get(), alarmOf(ALARM_IO, 3, 1), 5);
  ASSERT_TRUE(item.isValid());
  EXPECT_EQ(item.data(1, Qt::DisplayRole).toString(), "Depot CH4");
  EXPECT_TRUE(logRowOf(s.device.get(), alarmOf(ALARM_IO, 3, 1)).sql.isEmpty());
}

TEST(AlarmItem, ChannelIsTheLowestGroupChannelOfTheNumberOrNone) {
  AlarmSetting s;
  // Channel number 1 also sits in another group, under a lower ID.
  s.addChannel(50, 1, QStringLiteral("Yard view"));
  s.addChannel(120, 1, QStringLiteral("Later view"));
  const qvChannelData* channel = alarm_modelitem::Channel(s.device.get(), 1);
  ASSERT_NE(channel, nullptr);
  EXPECT_EQ(channel->m_ID, 50u);
  const alarm_modelitem item(s.device.get(), alarmOf(ALARM_PIR, 1, 1), 1);
  EXPECT_EQ(item.channelName(), "Yard view");

  EXPECT_EQ(alarm_modelitem::Channel(s.device.get(), 9), nullptr);
  EXPECT_EQ(alarm_modelitem::Channel(nullptr, 1), nullptr);
  const alarm_modelitem unknown(s.device.get(), alarmOf(ALARM_MOTION, 9, 1), 2);
  EXPECT_FALSE(unknown.isValid());
  EXPECT_TRUE(logRowOf(s.device.get(), alarmOf(ALARM_MOTION, 9, 1)).sql.isEmpty());
}

}  // namespace
}  // namespace qvtest
