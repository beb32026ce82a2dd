// The group tree's index of channels by device: after every change of the
// tree's channels (a device's channels added, its count lowered, channels
// and groups deleted, channels moved, the device removed) the lookups by
// device give what a scan of the whole channel map gives, in channel-ID
// order; and the index itself on channels it did not expect.
#include <gtest/gtest.h>

#include <QSet>

#include "device/SeededModelsTest.h"
#include "core/tree/qvTreeNodes.h"
#include "device/models/QVChannelsByDevice.h"

namespace {

// The channel IDs of a lookup.
QList<quint64> idsOf(const QList<qvChannelData*>& channels) {
  QList<quint64> ids;
  for (const qvChannelData* channel : channels) ids << channel->m_ID;
  return ids;
}

// The device's channel IDs by a scan of the whole channel map (the lookup
// as it was before the index): all for -1, else number chNo.
QList<quint64> scanned(const qvTreeModel& tree, quint64 deviceId, int chNo) {
  QList<quint64> ids;
  for (const qvChannelData* channel : tree.getmChannel())
    if (channel->m_deviceID == deviceId && (chNo == -1 || channel->m_no == quint64(chNo))) ids << channel->m_ID;
  return ids;
}

QList<quint64> lookedUp(const qvTreeModel& tree, quint64 deviceId, int chNo) {
  QList<qvChannelData*> out;
  tree.getChsForDev(deviceId, out, chNo);
  return idsOf(out);
}

// Every device ever seen, every number up to 8 and -1: the index answers
// as the scan does.
void expectIndexMatchesMap(const qvTreeModel& tree, const QSet<quint64>& devices, const char* step) {
  for (quint64 device : devices)
    for (int chNo = -1; chNo < 8; ++chNo)
      EXPECT_EQ(lookedUp(tree, device, chNo), scanned(tree, device, chNo))
          << step << ": device " << device << " number " << chNo;
}

class ChannelIndexTest : public qvtest::SeededModelsTest {
 protected:
  // A channel of the device stored and put into the tree.
  qvChannelData* addStored(quint64 device, quint64 group, quint64 number) {
    auto* channel = new qvChannelData;
    channel->setTreeItemName(QStringLiteral("dev%1 ch%2").arg(device).arg(number));
    channel->m_groupID = group;
    channel->m_deviceID = device;
    channel->m_no = number;
    if (!tree.addChannel(channel, true)) {
      delete channel;
      return nullptr;
    }
    return channel;
  }
  // Devices 3 and 9 are seeded; 40 is added by the tests.
  const QSet<quint64> devices{3, 9, 40, 77};
};

TEST_F(ChannelIndexTest, FollowsEveryChangeOfTheTreesChannels) {
  // Seeded: device 3 has 10 and 11 (numbers 0, 1) in Depot and 12 (number
  // 0) in Depot yard; device 9 has 13.
  EXPECT_EQ(lookedUp(tree, 3, -1), (QList<quint64>{10, 11, 12}));
  EXPECT_EQ(lookedUp(tree, 3, 0), (QList<quint64>{10, 12}));
  EXPECT_EQ(lookedUp(tree, 9, -1), QList<quint64>{13});
  expectIndexMatchesMap(tree, devices, "loaded");

  // A new device's channels, written from its last number down: the
  // lookups still list them by channel ID.
  QList<quint64> added;
  for (quint64 number : {3, 2, 1, 0}) {
    const qvChannelData* channel = addStored(40, 5, number);
    ASSERT_NE(channel, nullptr) << number;
    added.prepend(channel->m_ID);
  }
  std::sort(added.begin(), added.end());
  EXPECT_EQ(lookedUp(tree, 40, -1), added);
  ASSERT_EQ(lookedUp(tree, 40, 2).size(), 1);
  expectIndexMatchesMap(tree, devices, "device added");

  // Its count lowered to two: numbers 2 and 3 leave the index.
  EXPECT_EQ(tree.updateChannels(40, 2), (QMap<int, bool>{{0, true}, {1, true}}));
  EXPECT_TRUE(lookedUp(tree, 40, 2).isEmpty());
  EXPECT_TRUE(lookedUp(tree, 40, 3).isEmpty());
  EXPECT_EQ(lookedUp(tree, 40, -1).size(), 2);
  expectIndexMatchesMap(tree, devices, "count lowered");

  // One channel deleted; one moved to another group stays its device's.
  ASSERT_TRUE(tree.delChannels({11}, nullptr));
  EXPECT_EQ(lookedUp(tree, 3, 1), QList<quint64>{});
  tree.dragItemRes(row("D1"), row("Other"));
  ASSERT_EQ(tree.getChForID(10)->m_groupID, 5u);
  EXPECT_EQ(lookedUp(tree, 3, 0), (QList<quint64>{10, 12}));
  expectIndexMatchesMap(tree, devices, "channel deleted and moved");

  // A group deleted with what is below it; a group node forgotten with its
  // channels (the rows deleted elsewhere).
  ASSERT_TRUE(tree.delGroupCascade(4));
  EXPECT_EQ(lookedUp(tree, 3, -1), QList<quint64>{10});
  tree.delGroup(5, false);
  EXPECT_TRUE(lookedUp(tree, 3, -1).isEmpty()) << "10 was moved into Other";
  EXPECT_TRUE(lookedUp(tree, 40, -1).isEmpty());
  EXPECT_TRUE(lookedUp(tree, 9, -1).isEmpty());
  expectIndexMatchesMap(tree, devices, "groups deleted");

  // A device removed: its channels go, another device's stay.
  ASSERT_NE(addStored(3, 2, 0), nullptr);
  ASSERT_NE(addStored(77, 2, 0), nullptr);
  QList<quint64> gone;
  tree.delChnByDevID(3, gone);
  EXPECT_EQ(gone.size(), 1);
  EXPECT_TRUE(lookedUp(tree, 3, -1).isEmpty());
  EXPECT_EQ(lookedUp(tree, 77, -1).size(), 1);
  expectIndexMatchesMap(tree, devices, "device removed");
}

TEST(ChannelsByDevice, KeepsEachDevicesChannelsByIdAndForgetsEmptyDevices) {
  qvChannelData a, b, c;
  const auto set = [](qvChannelData& channel, quint64 id, quint64 device, quint64 number) {
    channel.m_ID = id;
    channel.m_deviceID = device;
    channel.m_no = number;
  };
  set(a, 30, 1, 0);
  set(b, 20, 1, 1);
  set(c, 25, 2, 0);
  QVChannelsByDevice index;
  for (qvChannelData* channel : {&a, &b, &c}) index.add(channel);
  index.add(nullptr);
  QList<qvChannelData*> out;
  index.find(1, -1, out);
  EXPECT_EQ(idsOf(out), (QList<quint64>{20, 30}));
  out.clear();
  index.find(1, 1, out);
  EXPECT_EQ(idsOf(out), QList<quint64>{20});
  EXPECT_EQ(index.deviceCount(), 2);
  EXPECT_EQ(index.channelCount(), 3);

  // Another channel of the same ID is not dropped by the first one's removal.
  qvChannelData twin;
  set(twin, 30, 1, 0);
  index.remove(&twin);
  EXPECT_EQ(index.channelCount(), 3);

  // A channel whose device ID changed after it was added is found and
  // dropped all the same, and is no longer its former device's.
  c.m_deviceID = 9;
  out.clear();
  index.find(2, -1, out);
  EXPECT_TRUE(out.isEmpty());
  index.remove(&c);
  EXPECT_EQ(index.deviceCount(), 1) << "device 2 had no other channel";
  index.remove(&a);
  index.remove(&b);
  EXPECT_EQ(index.deviceCount(), 0);
  EXPECT_EQ(index.channelCount(), 0);
}

}  // namespace
