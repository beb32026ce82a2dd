/*
 * Defines the "qv.settings.pages" category, with no minimum level given.
 */
#include "settings/pages/SettingsPagesLog.h"

Q_LOGGING_CATEGORY(lcSettingsPages, "qv.settings.pages")
