// Writes a device list file: root "tree" with its format version and, for
// sealed credentials, the salt, the rounds and the check value; then one
// "Devices" element per device, one "Groups" per group and one "Channels" per
// channel, all data in attributes, in UTF-8 without XML declaration. The
// credentials are written as the caller gives them (already sealed, or left
// out). Plain QtCore.
#pragma once

#include <QByteArray>

#include "devicelist/DeviceListFile.h"

// indent: spaces per nesting level (0: none).
QByteArray writeDeviceList(const DeviceListFile& file, int indent);
