#include "settingspages/SettingsPages.h"

#include "core/services/QVPageRegistry.h"
#include "settingspages/Widget_Config.h"

void registerSettingsPages(QVPageRegistry& pages) {
  pages.setMaker(kPageSystemConfig, [](QWidget* parent) { return new Widget_Config(parent); });
}
