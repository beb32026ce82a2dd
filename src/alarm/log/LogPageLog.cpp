/*
 * Defines the log category that the header declares for the page.
 */
#include "alarm/log/LogPageLog.h"

Q_LOGGING_CATEGORY(lcLogPage, "qv.alarm.logpage")
