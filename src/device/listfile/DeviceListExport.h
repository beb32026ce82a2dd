// The device list file of this installation: every configured device (in
// the device list's order), every group and every group channel (in
// ascending ID), with the credentials in plain text until they are sealed or
// dropped (DeviceListCredentials.h).
#pragma once

#include <QList>
#include <QMap>

#include "devicelist/DeviceListFile.h"

class DeviceIteminfo;
class qvChannelData;
class qvGroupData;

DeviceListFile collectDeviceList(const QList<DeviceIteminfo*>& devices, const QMap<quint64, qvGroupData*>& groups,
                                 const QMap<quint64, qvChannelData*>& channels);
