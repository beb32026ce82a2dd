// Device management's setup: its page (page 6, "Device_Management") in the
// main window's page registry.
#pragma once

class QVPageRegistry;

void registerDevicePages(QVPageRegistry& pages);
