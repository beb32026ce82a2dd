// Remote playback's services for the registry: the picture playback service
// (QVPicOperateObj), made with the services of both login modes and reached
// through Model_ServiceLocator::getPicOperateObj; the device objects hand it
// their picture replies.
#pragma once

class ServiceRegistry;

void registerPlaybackServices(ServiceRegistry& registry);
