// The channel-to-cell map: registration by node and by (device ID, channel
// number), the first registration of a node winning, unregistering, and a
// freed cell leaving every entry.
#include <gtest/gtest.h>

#include "core/device/DeviceIteminfo.h"
#include "preview/PreviewTestSupport.h"
#include "preview/cell/PreviewMap.h"

namespace {

// The addresses 0x1000, 0x2000 and so on point at no object. The tests only compare them, so a map
// function that dereferenced a cell would crash here.
PreviewVideo* cell(int n) { return reinterpret_cast<PreviewVideo*>(quintptr(0x1000 * n)); }

// Both maps are static and outlive each test, so the fixture empties them before and after. An
// entry left behind would hold a made-up cell and a node of a device list that is gone.
class PreviewMapTest : public ::testing::Test {
 protected:
  void SetUp() override {
    PreviewMap::channelToVideo.clear();
    PreviewMap::chToVideo.clear();
    devices.addDevice(7);
  }
  void TearDown() override {
    PreviewMap::channelToVideo.clear();
    PreviewMap::chToVideo.clear();
  }
  static devch_index key(qint64 dev, quint16 ch) { return {dev, ch}; }
  previewtest::DeviceListScope devices;
};

}  // namespace

TEST_F(PreviewMapTest, FindsACellByNodeAndByDeviceChannel) {
  qvChannelData* ch = devices.channel(7, 3);
  PreviewMap::mapChToVideo(ch, cell(1));
  devch_index k = key(7, 3);
  devch_index other = key(7, 4);
  devch_index otherDev = key(8, 3);
  EXPECT_EQ(PreviewMap::getPreviewVideo(ch), cell(1));
  EXPECT_EQ(PreviewMap::getPreviewVideo(k), cell(1));
  EXPECT_EQ(PreviewMap::getPreviewVideo(other), nullptr);
  EXPECT_EQ(PreviewMap::getPreviewVideo(otherDev), nullptr);
  // devices.channel() makes a new node on each call. This one has the same device and number as ch
  // but was never registered, so the lookup by node goes by pointer identity.
  EXPECT_EQ(PreviewMap::getPreviewVideo(devices.channel(7, 3)), nullptr);  // another node

  // One call with the node has to clear both maps, since the (7, 3) entry would otherwise still
  // lead to the cell.
  PreviewMap::breakChToVideoMap(ch);
  EXPECT_EQ(PreviewMap::getPreviewVideo(ch), nullptr);
  EXPECT_EQ(PreviewMap::getPreviewVideo(k), nullptr);
  EXPECT_TRUE(PreviewMap::channelToVideo.isEmpty());
  EXPECT_TRUE(PreviewMap::chToVideo.isEmpty());
  PreviewMap::breakChToVideoMap(ch);  // not registered: only logs
}

TEST_F(PreviewMapTest, TheFirstRegistrationOfANodeStays) {
  qvChannelData* ch = devices.channel(7, 0);
  PreviewMap::mapChToVideo(ch, cell(1));
  // The second call changes neither map: node and key both keep cell 1. To move a node to another
  // cell, unregister it first.
  PreviewMap::mapChToVideo(ch, cell(2));
  devch_index k = key(7, 0);
  EXPECT_EQ(PreviewMap::getPreviewVideo(ch), cell(1));
  EXPECT_EQ(PreviewMap::getPreviewVideo(k), cell(1));
}

// Device ID -1 counts as no ID even though such a device is in the list, and device 99 was never
// added. Neither channel may enter the key map, where unrelated channels without an ID could
// collide.
TEST_F(PreviewMapTest, ChannelsWithoutADeviceIdAreFoundByNodeOnly) {
  devices.addDevice(quint64(-1));
  qvChannelData* minusOne = devices.channel(quint64(-1), 2);
  qvChannelData* noDevice = devices.channel(99, 2);
  PreviewMap::mapChToVideo(minusOne, cell(1));
  PreviewMap::mapChToVideo(noDevice, cell(2));
  EXPECT_EQ(PreviewMap::getPreviewVideo(minusOne), cell(1));
  EXPECT_EQ(PreviewMap::getPreviewVideo(noDevice), cell(2));
  EXPECT_TRUE(PreviewMap::chToVideo.isEmpty());
}

TEST_F(PreviewMapTest, TheSameChannelInTwoGroupsSharesOneKey) {
  qvChannelData* inA = devices.channel(7, 5);
  qvChannelData* inB = devices.channel(7, 5);
  PreviewMap::mapChToVideo(inA, cell(1));
  // inB is a different node, so the first-registration rule does not stop it, and it overwrites
  // the shared key (7, 5).
  PreviewMap::mapChToVideo(inB, cell(2));
  devch_index k = key(7, 5);
  EXPECT_EQ(PreviewMap::getPreviewVideo(k), cell(2));  // the last registered
  // Unregistering inA removes the shared key even though it now names inB's cell. From then on inB
  // is found by its node only.
  PreviewMap::breakChToVideoMap(inA);
  EXPECT_EQ(PreviewMap::getPreviewVideo(k), nullptr);
  EXPECT_EQ(PreviewMap::getPreviewVideo(inB), cell(2));
}

TEST_F(PreviewMapTest, AForgottenCellLeavesEveryEntry) {
  qvChannelData* a = devices.channel(7, 1);
  qvChannelData* b = devices.channel(7, 2);
  qvChannelData* c = devices.channel(7, 3);
  PreviewMap::mapChToVideo(a, cell(1));
  PreviewMap::mapChToVideo(b, cell(1));
  PreviewMap::mapChToVideo(c, cell(2));
  // The removal goes by cell, not by channel: cell 1 holds two nodes, so two entries leave each
  // map and only channel 3's remains.
  PreviewMap::forgetVideo(cell(1));
  EXPECT_EQ(PreviewMap::getPreviewVideo(a), nullptr);
  EXPECT_EQ(PreviewMap::getPreviewVideo(b), nullptr);
  EXPECT_EQ(PreviewMap::getPreviewVideo(c), cell(2));
  EXPECT_EQ(PreviewMap::chToVideo.size(), 1);
  EXPECT_EQ(PreviewMap::chToVideo.first(), cell(2));
}
