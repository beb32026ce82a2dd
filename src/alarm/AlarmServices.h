// The alarm subsystem's services for the registry: the channel alarm
// linkage table the registry holds, and the default linkage rows of a
// device's new channels (QVChannelAlarmRowsApi); and the rows of its pages,
// not built yet: the log search (page 3, "Local_Log", title text 744) and
// the alarm linkage (page 7, "Alarm_Config", title text 652).
#pragma once

class QVPageRegistry;
class ServiceRegistry;

void registerAlarmServices(ServiceRegistry& registry);
void registerAlarmPages(QVPageRegistry& pages);
