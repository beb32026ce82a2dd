// The log category of the LAN search of device management (Qt's logging; the
// application routes it). Device passwords never appear in it.
#pragma once

#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcDeviceSearch)
