// The alarm subsystem's services for the registry: the per-channel alarm
// linkage (qvChannelAlarm under QVChannelAlarmApi, loaded at start-up) and
// the default linkage rows of a device's new channels
// (QVChannelAlarmRowsApi); the alarm list (alarm_tablemodel) and the alarm
// distributor (DevMsgDistributor under QVAlarmDistributorApi, with the
// device management's hooks QVAlarmLinkageApi and the operator's switches);
// the linkage actions (QVAlarmLinkage under QVAlarmLinkageActions: snapshot,
// recording, pop-up, sound); the log front end (QVLog under QVLogApi and
// QVOperationLogApi), through which every subsystem writes its log entries;
// what the window shell asks of the alarm area back from its tab
// (QVAlarmPanelHooks under QVAlarmPanelApi);
// and the rows of its pages: the log search (page 3, "Local_Log", title text
// 744, QVLogPage) and the alarm linkage (page 7, "Alarm_Config", title text
// 652, Widget_AlarmConfig).
#pragma once

class DataBaseWrap;
class QVPageRegistry;
class QWidget;
class ServiceRegistry;

// db null: the process-wide database.
void registerAlarmServices(ServiceRegistry& registry, DataBaseWrap* db = nullptr);
void registerAlarmPages(QVPageRegistry& pages);
// The alarm list and the alarm distributor that drains into it (part of
// registerAlarmServices; again after a stand-in took the distributor's key).
void registerAlarmDistributor(ServiceRegistry& registry);

// The main window's urgent-alarm pop-up (account-login mode), hidden, with
// the title of text 60; the raisers reach it through the registry
// (QVUrgentAlarmApi) while it lives.
QWidget* makeUrgentAlarmPopup(QWidget* mainWindow);
// The pop-up window of alarm video on the main window, hidden; the linkage
// reaches it through the registry (QVAlarmVideoApi) while it lives.
void makeAlarmVideoPopup(QWidget* mainWindow);
