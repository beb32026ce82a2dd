/*
 * Carries the customization keys of the settings file into the global company name, the settings
 * object and its store, then returns them.
 */
#include "app/startup/QVCustomizeStep.h"

#include "settings/GlobalArg.h"
#include "settings/QVAppSettings.h"
#include "settings/QVSettingsStore.h"

QVCustomizeKeys QVCustomizeStep::apply(const QString& settingsPath) {
  const QVCustomizeKeys keys = readCustomizeKeys(settingsPath);
  // Adds to the name already there, so a second call would repeat it.
  if (QString* company = GlobalArg::companyName()) company->append(keys.companyName);
  if (QVAppSettings* settings = QVAppSettings::instance()) {
    settings->InitCampany(keys.companyName, keys.version, keys.alarmSound, keys.completeVersion);
    if (QVSettingsStore* store = QVAppSettingItemBase::settings()) {
      store->setValue(settings->languageDefault.key(), keys.languageCurrent);
    }
  }
  return keys;
}
