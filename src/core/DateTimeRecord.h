// The device's date and time record (DateTime) as the core's interfaces pass
// it (alarm times of the capability model, the device object and the alarm
// distributor; the registry's conversions), declared for queued signals.
// It brings the record alone: no interface of the network SDK.
#pragma once

#include <QMetaType>

#include "wrapper/DeviceDateTime.h"

Q_DECLARE_METATYPE(DateTime)
