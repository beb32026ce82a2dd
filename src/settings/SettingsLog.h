// Log categories of the settings subsystem.
#pragma once

#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcDiskInfo)
Q_DECLARE_LOGGING_CATEGORY(lcMerge)
Q_DECLARE_LOGGING_CATEGORY(lcEdition)
