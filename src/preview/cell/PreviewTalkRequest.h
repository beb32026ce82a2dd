// The request of a cell's two-way talk for the device's talk mode: which of
// the device object's starts it goes to and the JSON text it carries.
#pragma once

#include <QByteArray>
#include <QString>

struct PreviewTalkRequest {
  enum class Target { None, Device, Channel };

  Target target = Target::None;
  QByteArray json;

  // mode: the talk mode number (-1 unknown); name: its name as the device
  // names it; channelNo: the cell's channel on the device.
  static PreviewTalkRequest make(int mode, const QString& name, int channelNo);
};
