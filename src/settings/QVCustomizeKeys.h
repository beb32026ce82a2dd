// The customization keys that the start-up code reads from the settings file
// with a reader of its own, before the settings store exists.
#pragma once

#include <QString>

struct QVCustomizeKeys {
  QString companyName = QStringLiteral("quorvane");
  bool alarmSound = false;
  unsigned languageCurrent = 1;
  QString version = QStringLiteral("1.0.0");
  bool completeVersion = false;
};

// Reads "function-customize/..." from the INI file; absent keys keep the
// defaults above (also when the file does not exist).
QVCustomizeKeys readCustomizeKeys(const QString& iniPath);
