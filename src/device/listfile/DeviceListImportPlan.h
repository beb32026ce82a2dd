// What an import of a device list file adds, decided before anything is
// written: the devices that are not configured yet (nor repeated in the
// file), under names not in use; their groups below the top group, with the
// groups below an already configured device's group left out unless they are
// an imported device's own group (then moved under the top group); the
// channels of imported devices in imported groups. Pure logic over the read
// file and the names and addresses already in use.
#pragma once

#include <QList>
#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>

#include "devicelist/DeviceListFile.h"

// A device already configured, as far as the duplicate check needs it.
struct ConfiguredDevice {
  QString name;
  QString address;
  quint16 port = 0;
  QString p2pId;
};

struct DeviceListImportPlan {
  // In file order; names final.
  QList<DeviceListDevice> devices;
  // Parents before children, from the top group down; names and parent IDs
  // final (a moved group has parent 1).
  QList<DeviceListGroup> groups;
  QList<DeviceListChannel> channels;
  // File device ID -> its new name, for the devices that were renamed.
  QMap<quint64, QString> renamedDevices;
  // File group ID left out -> the file ID of the configured device it
  // belongs to (0 for a group left out below such a group).
  QMap<quint64, quint64> skippedGroups;
  int skippedDevices = 0;    // already configured, or repeated in the file
  int unplacedDevices = 0;   // their own group is not in the file below the top group
  int unplacedGroups = 0;    // not reachable from the top group
  int droppedChannels = 0;   // of devices or groups that are not imported
};

// name, or name followed by "(N)" with the smallest N from 1 that gives a
// name not in taken.
QString uniqueImportName(const QString& name, const QSet<QString>& taken);

DeviceListImportPlan planDeviceListImport(const DeviceListFile& file, const QList<ConfiguredDevice>& configured,
                                          const QStringList& groupNames);
