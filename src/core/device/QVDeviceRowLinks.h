// The rows that hang off a device row: its own group (TGroup), its group
// channels (TGroupChannel) and, for each channel, the default alarm linkage
// rows and every account's channel rights. Their table classes belong to the
// device management, alarm and user subsystems, which sit above the core:
// they install one implementation at start-up, and the device table's jobs
// call it on the database thread with the job's connection.
#pragma once

#include <QList>
#include <memory>

class qvDataBase;
class qvGroupData;
class qvChannelData;

class QVDeviceRowLinks {
 public:
  virtual ~QVDeviceRowLinks() = default;

  // Inserts the group; on success its ID is the new row id.
  virtual bool addGroup(qvDataBase& db, qvGroupData& group) = 0;
  // Inserts the channels of the device's group; each gets its row id, the
  // group ID and the device ID. True only when every insert succeeded.
  virtual bool addChannels(quint64 deviceId, quint64 groupId, qvDataBase& db, const QList<qvChannelData*>& channels) = 0;
  // The default alarm linkage rows of new channels.
  virtual bool addAlarmConfig(qvDataBase& db, const QList<qvChannelData*>& channels) = 0;
  // Full rights on new channels for every account.
  virtual bool insertChannelRights(qvDataBase& db, const QList<qvChannelData*>& channels) = 0;
  virtual bool delGroups(qvDataBase& db, const QList<quint64>& groupIds) = 0;
  virtual bool delChannels(qvDataBase& db, const QList<quint64>& channelIds) = 0;
};

void setDeviceRowLinks(std::shared_ptr<QVDeviceRowLinks> links);
std::shared_ptr<QVDeviceRowLinks> deviceRowLinks();
