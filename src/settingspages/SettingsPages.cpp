/*
 * Registers the settings page as one row, whose function builds a new Widget_Config under the
 * parent it receives.
 */
#include "settingspages/SettingsPages.h"

#include "core/services/QVPageRegistry.h"
#include "settingspages/Widget_Config.h"

void registerSettingsPages(QVPageRegistry& pages) {
  pages.addRow({kPageSystemConfig, QStringLiteral("System_Config"), 279, {}, QStringLiteral("home/Header/SystemTab"),
                [](QWidget* parent) { return new Widget_Config(parent); }});
}
