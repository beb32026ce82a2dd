/*
 * Registers the maker that builds the device management page under its page key and gives the page
 * its object name.
 */
#include "device/DevicePages.h"

#include "core/services/QVPageRegistry.h"
#include "device/page/QVEquipmentmanagement.h"

void registerDevicePages(QVPageRegistry& pages) {
  pages.setMaker(kPageDeviceManagement, [](QWidget* parent) {
    auto* page = new QVEquipmentmanagement(parent);
    page->setObjectName(QStringLiteral("Device_Management"));
    return page;
  });
}
