// The customization keys at start-up: read from the settings file, they set
// the company name, the customer edition, the version, the alarm sound and
// the complete-edition flag, and record the language the file held before
// any backup was merged ("function-customize/LanguageDefault").
#pragma once

#include <QString>

#include "settings/QVCustomizeKeys.h"

class QVCustomizeStep {
 public:
  // The settings object must exist (program name and settings path set).
  static QVCustomizeKeys apply(const QString& settingsPath);
};
