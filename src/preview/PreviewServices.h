// The live view's setup: the row of its page (page 0, "Mainview", title
// text 132) in the main window's page registry, what the window shell
// calls on that page, and the live cells the alarm distributor tells of
// alarms (QVLiveAlarmViewApi).
#pragma once

class QVPageRegistry;
class ServiceRegistry;

void registerPreviewPages(QVPageRegistry& pages);
void registerPreviewServices(ServiceRegistry& registry);
