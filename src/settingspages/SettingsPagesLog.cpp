/*
 * Defines the category to which the settings pages write their warnings.
 */
#include "settingspages/SettingsPagesLog.h"

Q_LOGGING_CATEGORY(lcSettingsPages, "qv.settings.pages")
