// The rows that hang off a device row, written by the tables of their
// subsystems: groups and group channels (device management), default alarm
// linkage (alarms) and channel rights (users). The application installs it
// at start-up (setDeviceRowLinks).
#pragma once

#include "core/device/QVDeviceRowLinks.h"

class QVAppDeviceRowLinks : public QVDeviceRowLinks {
 public:
  bool addGroup(qvDataBase& db, qvGroupData& group) override;
  bool addChannels(quint64 deviceId, quint64 groupId, qvDataBase& db, const QList<qvChannelData*>& channels) override;
  bool addAlarmConfig(qvDataBase& db, const QList<qvChannelData*>& channels) override;
  bool insertChannelRights(qvDataBase& db, const QList<qvChannelData*>& channels) override;
  bool delGroups(qvDataBase& db, const QList<quint64>& groupIds) override;
  bool delChannels(qvDataBase& db, const QList<quint64>& channelIds) override;
};
