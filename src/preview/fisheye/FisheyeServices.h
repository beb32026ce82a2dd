// Installs the live cell's fisheye window (the picture dialogs service of
// the core, its fisheye half) in the service registry.
#pragma once

class ServiceRegistry;

void registerFisheyeServices(ServiceRegistry& registry);
