/*
 * Writes both paths under the keys the settings object gives. It returns before the first write
 * when store or settings are missing, so a false result has changed nothing.
 */
#include "localplayback/support/FileFolders.h"

#include "core/files/QVIssuedFileNames.h"
#include "settings/QVAppSettingItem.h"
#include "settings/QVAppSettings.h"

namespace lptest {

bool useFileFolders(const QString& picture, const QString& video) {
  QVSettingsStore* store = QVAppSettingItemBase::settings();
  QVAppSettings* settings = QVAppSettings::instance();
  if (!store || !settings) return false;
  store->setValue(settings->picturePath.key(), picture);
  store->setValue(settings->videoPath.key(), video);
  QVIssuedFileNames::instance().clear();
  return true;
}

}  // namespace lptest
