#include "settingspages/QVSettingsSaveBatch.h"

#include <QFile>
#include <QSettings>
#include <QTemporaryDir>

#include "settings/QVAppSettingItem.h"
#include "settingspages/SettingsPagesLog.h"

bool QVSettingsSaveBatch::write() const {
  QVSettingsStore* store = QVAppSettingItemBase::settings();
  if (!store) return false;
  for (const auto& value : m_values) store->setValue(value.first, value.second);
  store->sync();

  // Qt shares one parsed file between the settings objects of a path, with
  // the changes it could not write; a copy of the file shows what is on disk.
  QTemporaryDir dir;
  const QString copy = dir.filePath(QStringLiteral("written.ini"));
  if (!dir.isValid() || !QFile::copy(store->fileName(), copy)) {
    qCWarning(lcSettingsPages) << "settings not saved: the file" << store->fileName() << "cannot be read back";
    return false;
  }
  const QSettings written(copy, QSettings::IniFormat);
  for (const auto& value : m_values) {
    if (written.value(value.first).toString() != value.second.toString()) {
      qCWarning(lcSettingsPages) << "settings not saved: the file" << store->fileName() << "lacks" << value.first;
      return false;
    }
  }
  return true;
}
