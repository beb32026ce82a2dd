// One channel as a pass of the local-record engine sees it: a copy taken on
// the main thread of what the engine needs of the channel node and of its
// device, so that the engine's worker never reads the group tree or the
// device list.
#pragma once

#include <QList>
#include <QPointer>
#include <QString>

class devBase;

struct QVRecordChannel {
  quint64 id = 0;         // TGroupChannel ID
  quint64 number = 0;     // channel number on the device
  QString name;           // display name
  qint64 strategyId = -1;
  bool started = false;   // the operator started its recording
  // Its device, as read when the copy was taken.
  bool hasDevice = false;
  quint64 deviceId = 0;
  bool devObject = false;  // the device is logged in (has a device object)
  QPointer<devBase> dev;  // that object, for the program's device calls
  bool online = false;
  bool relay = false;
  bool wireless = false;
  int vendor = 0;
  bool autoConnect = true;
};

using QVRecordChannels = QList<QVRecordChannel>;
