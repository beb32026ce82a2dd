// The alarm subsystem's services for the registry: the channel alarm
// linkage table the registry holds, and the default linkage rows of a
// device's new channels (QVChannelAlarmRowsApi).
#pragma once

class ServiceRegistry;

void registerAlarmServices(ServiceRegistry& registry);
