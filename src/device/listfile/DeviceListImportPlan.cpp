#include "device/listfile/DeviceListImportPlan.h"

#include <QHash>
#include <QQueue>
#include <QSet>
#include <algorithm>

namespace {

constexpr quint64 kTopGroup = 1;

// The same device as far as logging in goes: the same address and port, or
// (for a login by device ID) the same ID.
bool sameDevice(const DeviceListDevice& d, const QString& address, quint16 port, const QString& p2pId) {
  if (d.address == address && d.port == port) return true;
  return d.loginType != 0 && !d.p2pId.isEmpty() && d.p2pId == p2pId;
}

}  // namespace

QString uniqueImportName(const QString& name, const QSet<QString>& taken) {
  if (!taken.contains(name)) return name;
  for (int n = 1;; ++n) {
    const QString candidate = QStringLiteral("%1(%2)").arg(name).arg(n);
    if (!taken.contains(candidate)) return candidate;
  }
}

DeviceListImportPlan planDeviceListImport(const DeviceListFile& file, const QList<ConfiguredDevice>& configured,
                                          const QStringList& groupNames) {
  DeviceListImportPlan plan;
  QSet<QString> deviceNames;
  for (const ConfiguredDevice& c : configured) deviceNames.insert(c.name);

  // Devices: leave out the configured ones and repeats within the file.
  QList<DeviceListDevice> accepted;
  for (const DeviceListDevice& d : file.devices) {
    bool duplicate = false;
    for (const ConfiguredDevice& c : configured) duplicate = duplicate || sameDevice(d, c.address, c.port, c.p2pId);
    for (const DeviceListDevice& a : qAsConst(accepted)) duplicate = duplicate || sameDevice(d, a.address, a.port, a.p2pId);
    if (duplicate) {
      plan.skippedGroups.insert(d.groupId, d.id);
      ++plan.skippedDevices;
      continue;
    }
    DeviceListDevice kept = d;
    kept.name = uniqueImportName(d.name, deviceNames);
    if (kept.name != d.name) plan.renamedDevices.insert(d.id, kept.name);
    deviceNames.insert(kept.name);
    accepted << kept;
  }
  QHash<quint64, int> ownGroups;  // own group ID -> index in accepted
  for (int i = 0; i < accepted.size(); ++i) ownGroups.insert(accepted[i].groupId, i);

  // Groups: the top group exists everywhere; the own groups of left-out
  // devices go with them.
  QMap<quint64, DeviceListGroup> groups;
  for (const DeviceListGroup& g : file.groups) {
    if (g.id == kTopGroup || plan.skippedGroups.contains(g.id)) continue;
    groups.insert(g.id, g);
  }
  QMultiHash<quint64, quint64> childrenOf;
  for (const DeviceListGroup& g : qAsConst(groups)) childrenOf.insert(g.parentId, g.id);

  // Below a left-out group: an imported device's own group moves under the
  // top group, any other group is left out with everything below it.
  QQueue<quint64> leftOut;
  for (auto it = plan.skippedGroups.constBegin(); it != plan.skippedGroups.constEnd(); ++it) leftOut.enqueue(it.key());
  QSet<quint64> examined;
  while (!leftOut.isEmpty()) {
    const quint64 parent = leftOut.dequeue();
    if (examined.contains(parent)) continue;
    examined.insert(parent);
    for (quint64 child : childrenOf.values(parent)) {
      auto group = groups.find(child);
      if (group == groups.end() || group->parentId != parent) continue;
      if (ownGroups.contains(child)) {
        group->parentId = kTopGroup;
        continue;
      }
      groups.erase(group);
      plan.skippedGroups.insert(child, 0);
      leftOut.enqueue(child);
    }
  }

  // What hangs below the top group, parents first; the rest is not placed.
  childrenOf.clear();
  for (const DeviceListGroup& g : qAsConst(groups)) childrenOf.insert(g.parentId, g.id);
  QSet<QString> names;
  for (const QString& n : groupNames) names.insert(n);
  QSet<quint64> placed;
  QQueue<quint64> parents;
  parents.enqueue(kTopGroup);
  while (!parents.isEmpty()) {
    QList<quint64> children = childrenOf.values(parents.dequeue());
    std::sort(children.begin(), children.end());
    for (quint64 child : children) {
      if (placed.contains(child)) continue;
      placed.insert(child);
      DeviceListGroup g = groups.value(child);
      g.name = uniqueImportName(g.name, names);
      names.insert(g.name);
      plan.groups << g;
      parents.enqueue(child);
    }
  }
  plan.unplacedGroups = groups.size() - plan.groups.size();

  QHash<quint64, QString> deviceNamesById;
  for (const DeviceListDevice& d : qAsConst(accepted)) {
    if (!placed.contains(d.groupId)) {
      ++plan.unplacedDevices;
      continue;
    }
    plan.devices << d;
    deviceNamesById.insert(d.id, d.name);
  }
  for (const DeviceListChannel& c : file.channels) {
    if (placed.contains(c.groupId) && deviceNamesById.contains(c.deviceId))
      plan.channels << c;
    else
      ++plan.droppedChannels;
  }
  return plan;
}
