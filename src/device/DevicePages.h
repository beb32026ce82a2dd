// Device management's setup: the row of its page (page 6,
// "Device_Management", title text 919) in the main window's page registry.
#pragma once

class QVPageRegistry;

void registerDevicePages(QVPageRegistry& pages);
