/*
 * Fills the struct from one INI file, passing each field's own default as the fallback, so the
 * defaults stay in the struct alone.
 */
#include "settings/QVCustomizeKeys.h"

#include <QSettings>

QVCustomizeKeys readCustomizeKeys(const QString& iniPath) {
  QVCustomizeKeys keys;
  const QSettings file(iniPath, QSettings::IniFormat);
  keys.companyName = file.value(QStringLiteral("function-customize/company_name"), keys.companyName).toString();
  keys.alarmSound = file.value(QStringLiteral("function-customize/AlarmSound"), keys.alarmSound).toBool();
  // The fallback covers an absent key only: text that is no number gives 0, not 1.
  keys.languageCurrent =
      file.value(QStringLiteral("function-customize/LanguageCurrent"), keys.languageCurrent).toUInt();
  keys.version = file.value(QStringLiteral("function-customize/version"), keys.version).toString();
  keys.completeVersion =
      file.value(QStringLiteral("function-customize/complete_version"), keys.completeVersion).toBool();
  return keys;
}
