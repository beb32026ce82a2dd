/*
 * Defines the logging category that the search code writes to.
 */
#include "device/search/DeviceSearchLog.h"

Q_LOGGING_CATEGORY(lcDeviceSearch, "qv.device.search")
