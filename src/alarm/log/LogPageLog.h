// The log category of the log search page, its device log search and its
// backup and import of log files.
#pragma once

#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcLogPage)
