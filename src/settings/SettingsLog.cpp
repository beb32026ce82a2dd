/*
 * Defines the categories; merge and edition messages start at info level.
 */
#include "settings/SettingsLog.h"

Q_LOGGING_CATEGORY(lcDiskInfo, "qv.settings.disk")
Q_LOGGING_CATEGORY(lcMerge, "qv.settings.merge", QtInfoMsg)
Q_LOGGING_CATEGORY(lcEdition, "qv.settings.edition", QtInfoMsg)
