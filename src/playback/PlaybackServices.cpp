#include "playback/PlaybackServices.h"

#include "core/services/ServiceRegistry.h"
#include "playback/picture/QVPicOperateObj.h"

void registerPlaybackServices(ServiceRegistry& registry) {
  registry.addMaker<QVPicOperateObj>(ServiceStage::Services,
                                     [](QObject* parent) { return new QVPicOperateObj(parent); });
}
