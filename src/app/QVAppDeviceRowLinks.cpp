/*
 * Forwards the row work that goes with adding or deleting a device to the static functions of four
 * table classes. Every method hands on the caller's own database object, so the rows are written
 * through the handle the caller works with, and returns the table's result unchanged. The class
 * keeps no state between calls.
 */
#include "app/QVAppDeviceRowLinks.h"

#include "alarm/QVChannelAlarmConfigTable.h"
#include "device/qvgroupChTable.h"
#include "device/qvgroupTable.h"
#include "user/QVChannelRightTable.h"

bool QVAppDeviceRowLinks::addGroup(qvDataBase& db, qvGroupData& group) { return qvgroupTable::addGroup(group, &db); }

bool QVAppDeviceRowLinks::addChannels(quint64 deviceId, quint64 groupId, qvDataBase& db,
                                      const QList<qvChannelData*>& channels) {
  return qvgroupChTable::addChannels(deviceId, groupId, &db, channels);
}

bool QVAppDeviceRowLinks::addAlarmConfig(qvDataBase& db, const QList<qvChannelData*>& channels) {
  return QVChannelAlarmConfigTable::addAlarmConfig(&db, channels);
}

bool QVAppDeviceRowLinks::insertChannelRights(qvDataBase& db, const QList<qvChannelData*>& channels) {
  return QVChannelRightTable::InsertForAddChannels(channels, &db);
}

bool QVAppDeviceRowLinks::delGroups(qvDataBase& db, const QList<quint64>& groupIds) {
  return qvgroupTable::delGroups(groupIds, &db);
}

bool QVAppDeviceRowLinks::delChannels(qvDataBase& db, const QList<quint64>& channelIds) {
  return qvgroupChTable::delChannels(channelIds, &db);
}
