// What an import adds, as tables: devices already configured (or repeated
// in the file) are left out with their own groups and channels, clashing
// names get the smallest free counter, the groups below a left-out device's
// group are pruned or moved under the top group, and only groups that hang
// below the top group are placed, parents first.
#include <gtest/gtest.h>

#include <QStringList>

#include "device/listfile/DeviceListImportPlan.h"

namespace {

// Runs the import planner on small tables of devices, groups and channels and compares the plan
// with the expected names, placements and skipped groups. Short helpers build the rows, and others
// flatten a plan into plain lists that keep its order, so order is part of each check. Group ID 1
// acts as the top group, even in cases whose file does not list it. The configured devices and
// group names are fixed and shared, so a case differs only in what its file holds. The second test
// looks at the counter naming alone and at the record of renamed devices.
DeviceListDevice dev(quint64 id, quint64 group, const char* name, const char* address, quint16 port = 34567,
                     int login = 0, const char* p2p = "") {
  DeviceListDevice d;
  d.id = id;
  d.groupId = group;
  d.name = QString::fromUtf8(name);
  d.address = QString::fromLatin1(address);
  d.port = port;
  d.loginType = login;
  d.p2pId = QString::fromLatin1(p2p);
  return d;
}

// Takes ID, parent, name, while the struct is filled as name, ID, parent; swapping the two numbers
// would still compile.
DeviceListGroup grp(quint64 id, quint64 parent, const char* name) { return {QString::fromUtf8(name), id, parent}; }

// Name and trailing numbers are the same for each channel, as the results are compared by ID
// alone.
DeviceListChannel ch(quint64 id, quint64 group, quint64 device) { return {id, group, device, "c", 0, 1}; }

// "name" per device; "id:name<parent" per group.
QStringList deviceNames(const DeviceListImportPlan& p) {
  QStringList out;
  for (const DeviceListDevice& d : p.devices) out << d.name;
  return out;
}
// Prints the parent as planned, not as read: a group moved from 2 to the top shows as <1.
QStringList groups(const DeviceListImportPlan& p) {
  QStringList out;
  for (const DeviceListGroup& g : p.groups) out << QStringLiteral("%1:%2<%3").arg(g.id).arg(g.name).arg(g.parentId);
  return out;
}
QList<quint64> channels(const DeviceListImportPlan& p) {
  QList<quint64> out;
  for (const DeviceListChannel& c : p.channels) out << c.id;
  return out;
}

// The names Depot, Gate and Gate(1) are taken, so a new Depot becomes Depot(1) and a new Gate
// becomes Gate(2). Only the second entry has a device ID to match against.
const QList<ConfiguredDevice> kConfigured = {
    {"Depot", "10.0.0.1", 34567, ""},
    {"Gate", "10.0.0.2", 34567, "P2P-GATE"},
    {"Gate(1)", "10.0.0.3", 34567, ""},
};
// Yard is taken as a group name but not as a device name, which lets a case show a clash between
// groups alone.
const QStringList kGroupNames = {"top", "Depot", "Gate", "Gate(1)", "Yard"};

struct Case {
  const char* what;
  QList<DeviceListDevice> devices;
  QList<DeviceListGroup> groups;
  QList<DeviceListChannel> channels;
  // Expected device names after renaming, in plan order; left-out devices do not appear.
  QStringList names;
  QStringList placedGroups;
  QList<quint64> placedChannels;
  // Left-out group to the file's ID of the device that caused it, or 0 for a plain group pruned
  // along with it. Groups that cannot be placed, through a missing parent or a loop, are not
  // entered.
  QMap<quint64, quint64> skippedGroups;
};

TEST(DeviceListImportPlan, LeavesOutRenamesAndPrunes) {
  // The pruning case in numbers: device 3 is already configured, so its group 2 goes, and plain
  // group 4 with its subgroup 8 goes too. Group 6 belongs to the new device 7, so it moves from 2
  // to 1 and keeps 9 below it. Channels 10 and 11 are dropped, 12 and 13 stay.
  const Case cases[] = {
      {"same address and port as a configured device: left out with its group and channels",
       {dev(3, 2, "Depot", "10.0.0.1")},
       {grp(1, 0, "top"), grp(2, 1, "Depot")},
       {ch(10, 2, 3)},
       {},
       {},
       {},
       {{2, 3}}},
      {"same address, other port: imported under the name with a counter",
       {dev(3, 2, "Depot", "10.0.0.1", 8000)},
       {grp(2, 1, "Depot")},
       {ch(10, 2, 3)},
       {"Depot(1)"},
       {"2:Depot(1)<1"},
       {10},
       {}},
      {"name used twice already: one counter, the first free",
       {dev(3, 2, "Gate", "10.0.0.9")},
       {grp(2, 1, "Gate")},
       {},
       {"Gate(2)"},
       {"2:Gate(2)<1"},
       {},
       {}},
      {"same device ID with an address login is no duplicate",
       {dev(3, 2, "Cam", "10.0.0.8", 34567, 0, "P2P-GATE")},
       {grp(2, 1, "Cam")},
       {},
       {"Cam"},
       {"2:Cam<1"},
       {},
       {}},
      {"same device ID with an ID login is a duplicate",
       {dev(3, 2, "Cam", "10.0.0.8", 34567, 1, "P2P-GATE")},
       {grp(2, 1, "Cam")},
       {},
       {},
       {},
       {},
       {{2, 3}}},
      {"a device repeated in the file is taken once",
       {dev(3, 2, "Cam", "10.0.0.8"), dev(4, 5, "Cam again", "10.0.0.8")},
       {grp(2, 1, "Cam"), grp(5, 1, "Cam again")},
       {ch(10, 2, 3), ch(11, 5, 4)},
       {"Cam"},
       {"2:Cam<1"},
       {10},
       {{5, 4}}},
      {"two new devices of one name: the second gets the counter",
       {dev(3, 2, "Cam", "10.0.0.8"), dev(4, 5, "Cam", "10.0.0.9")},
       {grp(2, 1, "Cam"), grp(5, 1, "Cam")},
       {},
       {"Cam", "Cam(1)"},
       {"2:Cam<1", "5:Cam(1)<1"},
       {},
       {}},
      {"below a left-out device's group: an imported device's own group moves to the top, others go with their "
       "subgroups",
       {dev(3, 2, "Depot", "10.0.0.1"), dev(7, 6, "Shed", "10.0.0.7")},
       {grp(2, 1, "Depot"), grp(4, 2, "Yard"), grp(6, 2, "Shed"), grp(8, 4, "Yard corner"), grp(9, 6, "Shed door")},
       {ch(10, 2, 3), ch(11, 4, 3), ch(12, 6, 7), ch(13, 9, 7)},
       {"Shed"},
       {"6:Shed<1", "9:Shed door<6"},
       {12, 13},
       {{2, 3}, {4, 0}, {8, 0}}},
      {"nested groups keep their nesting, parents first",
       {dev(3, 9, "Cam", "10.0.0.8")},
       {grp(9, 5, "B"), grp(5, 1, "A")},
       {ch(10, 9, 3)},
       {"Cam"},
       {"5:A<1", "9:B<5"},
       {10},
       {}},
      {"a group whose parent is not in the file is not placed, nor its device and channels",
       {dev(3, 8, "Cam", "10.0.0.8")},
       {grp(8, 7, "Lost")},
       {ch(10, 8, 3)},
       {},
       {},
       {},
       {}},
      {"a device whose own group is missing is not placed",
       {dev(3, 2, "Cam", "10.0.0.8")},
       {grp(1, 0, "top")},
       {ch(10, 2, 3)},
       {},
       {},
       {},
       {}},
      {"groups whose parents form a loop are not placed (and the walk ends)",
       {dev(3, 2, "Cam", "10.0.0.8")},
       {grp(2, 4, "a"), grp(4, 2, "b")},
       {},
       {},
       {},
       {},
       {}},
      {"group names clash once and twice",
       {dev(3, 2, "Cam", "10.0.0.8")},
       {grp(2, 1, "Cam"), grp(5, 1, "Yard"), grp(6, 1, "Gate")},
       {},
       {"Cam"},
       {"2:Cam<1", "5:Yard(1)<1", "6:Gate(2)<1"},
       {},
       {}},
      {"a channel of a device that is not in the file is dropped",
       {dev(3, 2, "Cam", "10.0.0.8")},
       {grp(2, 1, "Cam")},
       {ch(10, 2, 3), ch(11, 2, 99)},
       {"Cam"},
       {"2:Cam<1"},
       {10},
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    DeviceListFile file;
    file.devices = c.devices;
    file.groups = c.groups;
    file.channels = c.channels;
    const DeviceListImportPlan plan = planDeviceListImport(file, kConfigured, kGroupNames);
    EXPECT_EQ(deviceNames(plan), c.names);
    // Parents have to precede their children whatever the file's order: 9 below 5 is listed first
    // in one case and must come out second.
    EXPECT_EQ(groups(plan), c.placedGroups);
    EXPECT_EQ(channels(plan), c.placedChannels);
    EXPECT_EQ(plan.skippedGroups, c.skippedGroups);
    // Counts every channel not placed, whatever the reason; with four in the file and two placed
    // it is 2.
    EXPECT_EQ(plan.droppedChannels, c.channels.size() - plan.channels.size());
  }
}

TEST(DeviceListImportPlan, RenamedDevicesAreRecordedAndCountersSkipTakenNames) {
  const struct {
    const char* name;
    // The counter fills the first gap: with Cam, Cam(1) and Cam(3) taken, the answer is Cam(2). A
    // counter already in the name is not raised but treated as part of it, so Cam(1) becomes
    // Cam(1)(1).
    QStringList taken;
    const char* expected;
  } cases[] = {
      {"Cam", {}, "Cam"},
      {"Cam", {"Cam"}, "Cam(1)"},
      {"Cam", {"Cam", "Cam(1)", "Cam(3)"}, "Cam(2)"},
      {"Cam(1)", {"Cam(1)"}, "Cam(1)(1)"},
      {"", {""}, "(1)"},
  };
  for (const auto& c : cases) {
    QSet<QString> taken;
    for (const QString& t : c.taken) taken.insert(t);
    EXPECT_EQ(uniqueImportName(QString::fromUtf8(c.name), taken), QString::fromUtf8(c.expected)) << c.name;
  }
  DeviceListFile file;
  // Depot has a new address, so it is no duplicate, but its name is taken.
  file.devices << dev(3, 2, "Depot", "10.0.0.50") << dev(4, 5, "New", "10.0.0.51");
  file.groups << grp(2, 1, "Depot(1)") << grp(5, 1, "New");
  const DeviceListImportPlan plan = planDeviceListImport(file, kConfigured, kGroupNames);
  // Keyed by the file's device ID. New keeps its name and therefore has no entry.
  EXPECT_EQ(plan.renamedDevices, (QMap<quint64, QString>{{3, "Depot(1)"}}));
}

}  // namespace
