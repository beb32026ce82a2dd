// Face recognition's setup: the face operation service (FaceOperateObj,
// reached as QVFaceOperateApi and by its class; it makes the face alarm
// disk store), the face cache's end at the close (QVFaceCacheApi) and the
// live view's face alarm report panels (QVFaceAlarmPanelApi); the
// row of its page (page 5, "Face_ID", title text 1153, QVFaceIDEx) in the
// main window's page registry.
#pragma once

class QVPageRegistry;
class ServiceRegistry;

void registerFaceServices(ServiceRegistry& registry);
void registerFacePages(QVPageRegistry& pages);
