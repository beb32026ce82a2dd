// Installs the live cell's picture dialogs service of the core in the
// service registry: its fisheye window, and the picture settings dialog of
// the live-view extras.
#pragma once

class ServiceRegistry;

void registerFisheyeServices(ServiceRegistry& registry);
