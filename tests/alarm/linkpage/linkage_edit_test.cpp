// The edits of the linkage map behind the linkage page, without widgets: a
// channel's rows read into the page's values and stored back (only rows
// whose values change are marked; missing rows skipped; no motion row, no
// store), and the copy of one channel's rows onto others as a table of
// device capabilities (alarm inputs and PIR only where the target's device
// has them, the video-loss row's sound only, missing target rows made). A
// copied motion linkage then has the alarm list ask for a snapshot.
#include <gtest/gtest.h>

#include <QCoreApplication>

#include "alarm/AlarmTestSupport.h"
#include "alarm/config/qvChannelAlarm.h"
#include "alarm/linkpage/QVLinkageCopy.h"
#include "alarm/linkpage/QVLinkageForm.h"
#include "alarm/list/alarm_tablemodel.h"
#include "core/db/SqlStatement.h"

namespace qvtest {
namespace {

constexpr ALARM_TYPE kLinkTypes[] = {ALARM_MOTION, ALARM_IO, ALARM_VIDEO_LOSS, ALARM_PIR, ALARM_INTELLIGENT};

class LinkageEditTest : public ::testing::Test {
 protected:
  void SetUp() override {
    QCoreApplication::processEvents();
    qvChannelAlarm::clearAlarmChs();
  }
  void TearDown() override { qvChannelAlarm::clearAlarmChs(); }

  static void addRows(quint64 channel) {
    for (ALARM_TYPE type : kLinkTypes) qvChannelAlarm::addAlarmConfigs(QVChannelAlarmConfig(channel, type));
  }
  static QVChannelAlarmConfig& row(quint64 channel, ALARM_TYPE type) {
    QVChannelAlarmConfig* r = qvChannelAlarm::row(channel, type);
    EXPECT_NE(r, nullptr) << channel << " type " << int(type);
    static QVChannelAlarmConfig none;
    return r ? *r : none;
  }
  // "capture record popup sound:bits*" (* modified) of a row; "-" when missing.
  static std::string text(quint64 channel, ALARM_TYPE type) {
    const QVChannelAlarmConfig* r = qvChannelAlarm::row(channel, type);
    if (!r) return "-";
    std::string s;
    for (bool b : {r->TriggerCapture, r->TriggerRecord, r->TriggerPopup, r->TriggerSound}) s += b ? '1' : '0';
    s += ':' + std::to_string(r->IntelligentBit);
    if (r->m_modified) s += '*';
    return s;
  }
  static void unmark() {
    for (quint64 channel : {1, 2, 3, 4, 5})
      for (ALARM_TYPE type : kLinkTypes)
        if (QVChannelAlarmConfig* r = qvChannelAlarm::row(channel, type)) r->m_modified = false;
  }
};

TEST_F(LinkageEditTest, TheFormReadsAChannelAndMarksOnlyTheRowsItChanges) {
  addRows(1);
  row(1, ALARM_MOTION).TriggerRecord = true;
  row(1, ALARM_VIDEO_LOSS).TriggerSound = true;
  row(1, ALARM_VIDEO_LOSS).TriggerCapture = true;  // never shown, never stored
  row(1, ALARM_INTELLIGENT).IntelligentBit = 5;

  QVLinkageForm form;
  ASSERT_TRUE(form.load(1));
  EXPECT_TRUE(form.value(QVLinkageForm::Motion, QVLinkageForm::Record));
  EXPECT_FALSE(form.value(QVLinkageForm::Motion, QVLinkageForm::Capture));
  EXPECT_TRUE(form.value(QVLinkageForm::VideoLoss, QVLinkageForm::Sound));
  EXPECT_FALSE(form.value(QVLinkageForm::VideoLoss, QVLinkageForm::Capture));
  EXPECT_EQ(form.intelligentBits(), 5);

  // Stored unchanged: nothing marked.
  ASSERT_TRUE(form.store(1));
  for (ALARM_TYPE type : kLinkTypes) EXPECT_FALSE(row(1, type).m_modified) << int(type);

  form.setValue(QVLinkageForm::Pir, QVLinkageForm::Popup, true);
  form.setIntelligentBits(63);
  ASSERT_TRUE(form.store(1));
  EXPECT_EQ(text(1, ALARM_MOTION), "0100:0");
  EXPECT_EQ(text(1, ALARM_PIR), "0010:0*");
  EXPECT_EQ(text(1, ALARM_INTELLIGENT), "0000:63*");
  EXPECT_EQ(text(1, ALARM_VIDEO_LOSS), "1001:0") << "only the sound belongs to the video-loss row";

  // Rows missing: absent in the form and skipped by a store; without the
  // motion row there is nothing to read or store.
  QVLinkageForm partial;
  qvChannelAlarm::clearAlarmChs();
  qvChannelAlarm::addAlarmConfigs(QVChannelAlarmConfig(2, ALARM_MOTION));
  ASSERT_TRUE(partial.load(2));
  EXPECT_TRUE(partial.present(QVLinkageForm::Motion));
  EXPECT_FALSE(partial.present(QVLinkageForm::Pir));
  partial.setValue(QVLinkageForm::Pir, QVLinkageForm::Sound, true);
  ASSERT_TRUE(partial.store(2));
  EXPECT_EQ(text(2, ALARM_PIR), "-") << "a store makes no row";
  qvChannelAlarm::addAlarmConfigs(QVChannelAlarmConfig(3, ALARM_IO));
  QVLinkageForm none;
  EXPECT_FALSE(none.load(3));
  EXPECT_FALSE(none.store(3));
  EXPECT_FALSE(row(3, ALARM_IO).m_modified);
}

TEST_F(LinkageEditTest, ACopyTakesWhatEachTargetDeviceSupports) {
  for (quint64 channel : {1, 2, 3, 4}) addRows(channel);
  auto set = [](QVChannelAlarmConfig& r, const char* bits) {
    r.TriggerCapture = bits[0] == '1';
    r.TriggerRecord = bits[1] == '1';
    r.TriggerPopup = bits[2] == '1';
    r.TriggerSound = bits[3] == '1';
  };
  set(row(1, ALARM_MOTION), "1000");
  set(row(1, ALARM_IO), "0100");
  set(row(1, ALARM_VIDEO_LOSS), "1111");
  set(row(1, ALARM_PIR), "0010");
  set(row(1, ALARM_INTELLIGENT), "0001");
  row(1, ALARM_INTELLIGENT).IntelligentBit = 18;
  // What the targets held: kept where the copy does not reach.
  for (quint64 channel : {2, 3, 4}) {
    set(row(channel, ALARM_IO), "0011");
    set(row(channel, ALARM_PIR), "1100");
    set(row(channel, ALARM_VIDEO_LOSS), "1110");
  }

  const struct {
    quint64 channel;
    bool inputs, pir;
    const char *io, *pir_row;
  } cases[] = {
      {2, true, true, "0100:0*", "0010:0*"},
      {3, false, true, "0011:0", "0010:0*"},
      {4, false, false, "0011:0", "1100:0"},
  };
  QList<QVLinkageTarget> targets;
  for (const auto& c : cases) targets << QVLinkageTarget{c.channel, c.inputs, c.pir};
  // The source among the targets, as when its own box is ticked.
  targets << QVLinkageTarget{1, false, false};
  EXPECT_EQ(QVLinkageCopy::copy(1, targets), 4);

  for (const auto& c : cases) {
    SCOPED_TRACE(c.channel);
    EXPECT_EQ(text(c.channel, ALARM_MOTION), "1000:0*");
    EXPECT_EQ(text(c.channel, ALARM_IO), c.io);
    EXPECT_EQ(text(c.channel, ALARM_PIR), c.pir_row);
    EXPECT_EQ(text(c.channel, ALARM_VIDEO_LOSS), "1111:0*") << "the sound copied, the rest kept";
    EXPECT_EQ(text(c.channel, ALARM_INTELLIGENT), "0001:18*");
    EXPECT_EQ(row(c.channel, ALARM_MOTION).ChannelID, c.channel);
    EXPECT_EQ(row(c.channel, ALARM_MOTION).AlarmType, ALARM_MOTION);
  }
  EXPECT_EQ(text(1, ALARM_MOTION), "1000:0*") << "the source is marked, its values unchanged";
  EXPECT_EQ(text(1, ALARM_PIR), "0010:0") << "not copied onto itself without PIR";

  // A target without rows gets them (a save then stores them); a source
  // without a row of a type copies nothing of it.
  unmark();
  qvChannelAlarm::addAlarmConfigs(QVChannelAlarmConfig(9, ALARM_MOTION));
  row(9, ALARM_MOTION).TriggerPopup = true;
  EXPECT_EQ(QVLinkageCopy::copy(9, {QVLinkageTarget{5, true, true}, QVLinkageTarget{2, true, true}}), 2);
  EXPECT_EQ(text(5, ALARM_MOTION), "0010:0*");
  EXPECT_EQ(text(5, ALARM_IO), "-");
  EXPECT_EQ(text(2, ALARM_MOTION), "0010:0*");
  EXPECT_EQ(text(2, ALARM_IO), "0100:0") << "no source row of the type: kept, not marked";
  EXPECT_EQ(QVLinkageCopy::copy(9, {}), 0);
}

TEST_F(LinkageEditTest, ACopiedMotionLinkageTakesASnapshotOfTheTarget) {
  AlarmSetting s;
  for (quint64 channel : {100, 101, 102, 103}) addRows(channel);
  QVLinkageForm form;
  ASSERT_TRUE(form.load(101));
  form.setValue(QVLinkageForm::Motion, QVLinkageForm::Capture, true);
  ASSERT_TRUE(form.store(101));
  ASSERT_EQ(QVLinkageCopy::copy(101, {QVLinkageTarget{102, false, false}, QVLinkageTarget{103, false, false}}), 2);

  s.list->addAlarm(s.device.get(), alarmOf(ALARM_MOTION, 0, 1));
  EXPECT_TRUE(s.linkage->captures.empty()) << "channel 100 keeps no snapshot";
  s.list->addAlarm(s.device.get(), alarmOf(ALARM_MOTION, 3, 1, 2));
  ASSERT_EQ(s.linkage->captures.size(), 1u);
  EXPECT_EQ(s.linkage->captures.front().channelId, 103u);
  EXPECT_EQ(s.linkage->captures.front().type, ALARM_MOTION);
}

}  // namespace
}  // namespace qvtest
