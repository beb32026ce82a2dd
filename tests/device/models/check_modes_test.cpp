// The tree's check modes: the playback limits with their notice, the
// propagation of each mode to children and ancestors, the face-ID refusals,
// picture playback on one device and the local-record strategy operations.
#include <gtest/gtest.h>

#include <QSignalSpy>

#include "device/SeededModelsTest.h"
#include "core/device/DeviceIteminfo.h"
#include "core/tree/qvTreeNodes.h"

namespace {

// The seeded tree: All: Depot (2) [Depot yard (4) [Yard 12], D1 10, D2 11],
// Other (5) [O1 13], Twenty-three (23).
class CheckModes : public qvtest::SeededModelsTest {
 protected:
  // An answer that is not a number reads as 0 here, just like an unchecked box. The last check of
  // the face-ID test therefore reads the top group's answer as text.
  int state(const char* text, int role) { return tree.data(row(text), role).toInt(); }
  bool set(const char* text, int value, int role) { return tree.setData(row(text), value, role); }
  // count more channels in group 23, as group channels 100 on.
  void addChannels(int count) {
    // The IDs start at 100 to stay clear of the seeded channels 10 to 13. All of them share device
    // 9 and differ by number. A failed ASSERT_TRUE ends only this helper, so the calling test
    // would go on with fewer channels.
    for (int n = 0; n < count; ++n) {
      auto* channel = new qvChannelData;
      channel->m_ID = 100 + n;
      channel->m_groupID = 23;
      channel->m_deviceID = 9;
      channel->m_no = n;
      channel->setTreeItemName(QStringLiteral("C%1").arg(n));
      ASSERT_TRUE(tree.addChannel(channel, false));
    }
  }
};

TEST_F(CheckModes, PlaybackListsStopAtTheWindowCount) {
  // C0 to C16 are one channel more than the limit of 16 that each list holds.
  addChannels(17);
  QSignalSpy toPlayback(&tree, &qvTreeModel::SendCkBoxChangeToPB);
  QSignalSpy monthSearch(&tree, &qvTreeModel::localPbMonthSearchReq);
  // The two roles keep separate lists: the second pass fills 16 places again although the first
  // list is already full.
  for (int role : {359, 366}) {
    SCOPED_TRACE(role);
    for (int n = 0; n < 16; ++n) ASSERT_TRUE(tree.setData(row(QStringLiteral("C%1").arg(n)), 2, role));
    EXPECT_FALSE(tree.setData(row("C16"), 2, role));
    EXPECT_EQ(notices.takeLast(), qvtest::noticeText(285));
    EXPECT_EQ(tree.data(row("C16"), role).toInt(), 0);
    ASSERT_TRUE(tree.setData(row("C3"), 0, role));
    EXPECT_TRUE(tree.setData(row("C16"), 2, role)) << "a place is free again";
  }
  // Each role sends its own signal 18 times: 16 checks, the unchecking of C3 and the check of C16.
  // The refused check sends nothing, and neither role sends the other's signal.
  EXPECT_EQ(toPlayback.count(), 18);
  EXPECT_EQ(monthSearch.count(), 18);
  // Entries 0 to 15 are the checks of C0 to C15, so entry 16 is the unchecking of C3.
  EXPECT_FALSE(monthSearch[16][1].toBool()) << "the unchecked channel's search goes";
  EXPECT_EQ(tree.getPlaybackCheckLs().size(), 16);
  EXPECT_EQ(tree.getLocalPlaybackCheckLs().size(), 16);
  EXPECT_FALSE(tree.setData(row("Other"), 2, 359)) << "groups have no playback box";

  // The list now holds C0 to C16 without C3, which makes 16. Device 9 with number 5 matches C5
  // alone and leaves 15.
  tree.removePbCkChannel(9, 5);
  EXPECT_EQ(tree.getPlaybackCheckLs().size(), 15);
  tree.removePbCkChannel(3, -1);
  EXPECT_EQ(tree.getPlaybackCheckLs().size(), 15) << "no channel of device 3 is listed";
  // The number -1 stands for no particular channel, yet it does not empty the list of the device:
  // C0 goes and C1 moves to the front.
  tree.removePbCkChannel(9, -1);
  EXPECT_EQ(tree.getPlaybackCheckLs().first()->itemName(), QStringLiteral("C1"));
  // Resetting a list must also clear the marks of its channels. C7 was checked in both roles up to
  // here.
  tree.resetPlaybackCheckLs();
  tree.resetLocalPlaybackCheckLs();
  EXPECT_TRUE(tree.getPlaybackCheckLs().isEmpty());
  EXPECT_EQ(state("C7", 359), 0);
  EXPECT_EQ(state("C7", 366), 0);
}

TEST_F(CheckModes, UserRightsSpreadDownAndUpToBelowTheTopGroup) {
  // Yard is the only channel of Depot yard, so that group becomes fully checked (2). Depot also
  // holds the unchecked D1 and D2 and becomes partly checked (1).
  ASSERT_TRUE(set("Yard", 2, 362));
  EXPECT_EQ(state("Depot yard", 362), 2);
  EXPECT_EQ(state("Depot", 362), 1);
  EXPECT_EQ(tree.getGroupByGrpID(1)->m_rightsCheckState, 0) << "the top group is never recomputed";
  ASSERT_TRUE(set("D1", 2, 362));
  ASSERT_TRUE(set("D2", 2, 362));
  EXPECT_EQ(state("Depot", 362), 2);
  // Unchecking a group reaches through the nested group down to Yard, not just to its direct
  // children.
  ASSERT_TRUE(set("Depot", 0, 362));
  for (const char* name : {"Depot yard", "Yard", "D1", "D2"}) EXPECT_EQ(state(name, 362), 0) << name;
  EXPECT_TRUE(set("All", 2, 362)) << "the top group takes nothing";
  EXPECT_EQ(state("Other", 362), 0);
  // Twenty-three has no channels, so it stays at 0 while the groups with channels reach 2.
  tree.AllChannelCheck();
  for (const char* name : {"Depot", "Depot yard", "Other", "Twenty-three"})
    EXPECT_EQ(state(name, 362), QString::fromLatin1(name) == "Twenty-three" ? 0 : 2) << name;
}

TEST_F(CheckModes, AlarmConfigurationAssignsTheCurrentStrategy) {
  tree.m_curAlarmStrategyID = 7;
  ASSERT_TRUE(set("Depot", 2, 363));
  // Checking stores the current strategy's ID in each channel below the group, including Yard (12)
  // in the nested group. Unchecking a channel puts -1 back, as D1 shows below.
  for (quint64 id : {10, 11, 12}) EXPECT_EQ(tree.getChForID(id)->m_alarmStrategyID, 7) << id;
  EXPECT_EQ(tree.getChForID(13)->m_alarmStrategyID, -1);
  EXPECT_EQ(tree.getGroupByGrpID(1)->m_alarmConfigCheckState, 1) << "up to the top group";
  ASSERT_TRUE(set("D1", 0, 363));
  EXPECT_EQ(tree.getChForID(10)->m_alarmStrategyID, -1);
  EXPECT_EQ(state("Depot", 363), 1);
  // The current strategy changes first so that a wrong write would show: if state 1 were passed on
  // to the channels, D2 would no longer hold 7.
  tree.m_curAlarmStrategyID = 8;
  ASSERT_TRUE(set("Depot", 1, 363));
  EXPECT_EQ(tree.getChForID(11)->m_alarmStrategyID, 7) << "a partial state leaves the strategies";
  // This clears the marks only; the strategy stored in the channel survives.
  tree.ClearInitTree();
  EXPECT_EQ(state("D2", 363), 0);
  EXPECT_EQ(tree.getChForID(11)->m_alarmStrategyID, 7);
  // Channel 77 is not in the tree, and its entry must not disturb the one for channel 13.
  tree.initTreeForAlarmCOnfigStategyIDs({{13, 4}, {77, 5}});
  EXPECT_EQ(tree.getChForID(13)->m_alarmStrategyID, 4);
}

TEST_F(CheckModes, LocalRecordCountsOnlySchedulableChannels) {
  auto& n = *models.services.neighbours;
  n.allRights = false;
  // D1 (10) and Yard (12) may be scheduled, D2 (11) and O1 (13) may not.
  n.schedulable = {10, 12};
  // The value -1 also marks a channel without a strategy, so a plain comparison of IDs would show
  // all such channels as checked.
  tree.updateTreeForLocalRecordStategyID(quint64(-1));
  EXPECT_EQ(state("D1", 365), 0) << "no strategy shows no channel checked";
  ASSERT_TRUE(set("D1", 2, 365));
  EXPECT_EQ(state("Depot", 365), 1);
  ASSERT_TRUE(set("Yard", 2, 365));
  EXPECT_EQ(state("Depot", 365), 2) << "D2 may not be scheduled and does not count";

  tree.updateTreeForLocalRecordStategyID(5);
  for (const char* name : {"Depot", "D1", "Yard", "Other"}) EXPECT_EQ(state(name, 365), 0) << name;
  ASSERT_TRUE(set("D1", 2, 365));
  ASSERT_TRUE(set("O1", 2, 365));
  // The IDs are set behind the boxes' back: O1 is checked but belongs to strategy 3, and D2 is
  // unchecked but belongs to strategy 5. Saving has to settle both.
  tree.getChForID(13)->m_localRecordStrategyID = 3;
  tree.getChForID(11)->m_localRecordStrategyID = 5;
  QList<quint64> changed;
  QMap<quint64, qvChannelData*> assigned;
  tree.SaveCurRecordStategy(changed, assigned);
  // The first list names channels whose former strategy ends: D2 goes from 5 to none, O1 from 3 to
  // 5. The map holds the channels checked now, so O1 is in both and D1 only in the map.
  EXPECT_EQ(changed, (QList<quint64>{11, 13}));
  EXPECT_EQ(assigned.keys(), (QList<quint64>{10, 13}));
  EXPECT_EQ(tree.getChForID(13)->m_localRecordStrategyID, 5);
  EXPECT_EQ(tree.getChForID(11)->m_localRecordStrategyID, -1);
  EXPECT_EQ(n.records, (QStringList{"Insert 10/10", "Stop 11"})) << "O1 may not be scheduled: no engine row";

  tree.updateTreeForLocalRecordStategyID(5);
  EXPECT_EQ(state("D1", 365), 2);
  EXPECT_EQ(state("O1", 365), 2);
  tree.delTreeForLocalRecordStategyID(5);
  EXPECT_EQ(state("D1", 365), 0);
  EXPECT_EQ(tree.getChForID(10)->m_localRecordStrategyID, -1);
  tree.updateTreeForLocalRecordStategyID(6);
  EXPECT_EQ(state("Depot", 365), 0) << "no channel of strategy 6";

  // Both plans are alike, but D2 may not be scheduled and therefore takes neither the check nor
  // the enabled flag. The engine reloads once for the whole list.
  tree.initTreeForRecordStategyIDs(QList<QVLocalRecordPlan>{{10, 6, true, true}, {11, 6, true, true}});
  EXPECT_EQ(tree.getChForID(10)->m_localRecordPlanCheck, 2);
  EXPECT_TRUE(tree.getChForID(10)->m_localRecordEnabled);
  EXPECT_EQ(tree.getChForID(11)->m_localRecordPlanCheck, 0);
  EXPECT_FALSE(tree.getChForID(11)->m_localRecordEnabled);
  EXPECT_EQ(n.reloads, 1);
}

TEST_F(CheckModes, FaceIdChoosesChannelsOfOneDeviceInOneGroup) {
  ASSERT_TRUE(set("Yard", 2, 361));
  EXPECT_EQ(state("Depot yard", 361), 2);
  // While Yard is chosen, a channel elsewhere is refused with notice 752 and a group elsewhere
  // with 750. Depot gets 751 even when nothing is chosen.
  EXPECT_FALSE(set("O1", 2, 361));
  EXPECT_EQ(notices.takeLast(), qvtest::noticeText(752));
  EXPECT_FALSE(set("Other", 2, 361));
  EXPECT_EQ(notices.takeLast(), qvtest::noticeText(750));
  // Unchecking the last chosen channel frees the choice, so Other can be taken further down.
  ASSERT_TRUE(set("Yard", 0, 361));
  EXPECT_EQ(state("Depot yard", 361), 0);
  EXPECT_FALSE(set("Depot", 2, 361));
  EXPECT_EQ(notices.takeLast(), qvtest::noticeText(751));
  ASSERT_TRUE(set("Other", 2, 361));
  EXPECT_EQ(state("O1", 361), 2);
  // The list counts channels, not groups: checking Other adds O1 alone.
  EXPECT_EQ(tree.getFaceCheckLs().size(), 1);
  EXPECT_TRUE(set("All", 2, 361));
  EXPECT_EQ(tree.data(row("All"), 361).toString(), QStringLiteral("UnShowCheckBox"));
}

TEST_F(CheckModes, PicturePlaybackKeepsOneDevice) {
  QSignalSpy repaint(&tree, &qvTreeModel::UpdataImagePlayView);
  ASSERT_TRUE(set("D1", 2, 369));
  ASSERT_TRUE(set("D2", 2, 369));
  // O1 belongs to another device than D1 and D2, so checking it drops both of them instead of
  // being refused.
  ASSERT_TRUE(set("O1", 2, 369));
  EXPECT_EQ(state("D1", 369), 0);
  EXPECT_EQ(state("D2", 369), 0);
  ASSERT_NE(tree.getSelPicDev(), nullptr);
  EXPECT_EQ(tree.getSelPicDev()->m_ID, 9u);
  QList<int> numbers;
  tree.getPicChNoList(numbers);
  EXPECT_EQ(numbers, QList<int>{0});
  // One repaint for each of the three checks; dropping D1 and D2 adds none.
  EXPECT_EQ(repaint.count(), 3);
  auto* orphan = new qvChannelData;
  orphan->m_ID = 300;
  orphan->m_groupID = 23;
  // No device has the ID 404, so the channel can stand in the tree but cannot be chosen for
  // picture playback.
  orphan->m_deviceID = 404;
  orphan->setTreeItemName(QStringLiteral("no device"));
  ASSERT_TRUE(tree.addChannel(orphan, false));
  EXPECT_FALSE(set("no device", 2, 369));
  tree.resetImagePlaybackCheckLs();
  EXPECT_EQ(tree.getSelPicDev(), nullptr);
}

}  // namespace
