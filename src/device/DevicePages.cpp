/*
 * Adds one row whose lambda builds the page under the parent it is given and names the widget with
 * the same text as the row.
 */
#include "device/DevicePages.h"

#include "core/services/QVPageRegistry.h"
#include "device/page/QVEquipmentmanagement.h"

void registerDevicePages(QVPageRegistry& pages) {
  pages.addRow({kPageDeviceManagement, QStringLiteral("Device_Management"), 919, {},
                QStringLiteral("home/Header/DeviceTab"), [](QWidget* parent) {
                  auto* page = new QVEquipmentmanagement(parent);
                  page->setObjectName(QStringLiteral("Device_Management"));
                  return page;
                }});
}
