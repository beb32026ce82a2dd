// The users subsystem's services for the registry: every account's rights
// on a device's new channels (QVChannelRightRowsApi).
#pragma once

class ServiceRegistry;

void registerUserServices(ServiceRegistry& registry);
