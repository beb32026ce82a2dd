// The alarm subsystem's services for the registry: the channel alarm
// linkage table the registry holds, the default linkage rows of a device's
// new channels (QVChannelAlarmRowsApi), and the log front end (QVLog under
// QVLogApi and QVOperationLogApi), through which every subsystem writes its
// log entries; and the rows of its pages: the log search (page 3,
// "Local_Log", title text 744, QVLogPage) and the alarm linkage (page 7,
// "Alarm_Config", title text 652, not built yet).
#pragma once

class DataBaseWrap;
class QVPageRegistry;
class ServiceRegistry;

// db null: the process-wide database.
void registerAlarmServices(ServiceRegistry& registry, DataBaseWrap* db = nullptr);
void registerAlarmPages(QVPageRegistry& pages);
