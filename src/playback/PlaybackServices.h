// Remote playback's setup: the row of its page (page 1, "Remote_PlayBack",
// title text 216) in the main window's page registry, what the window shell calls on that page, and the
// picture playback service (QVPicOperateObj), made with the services of both
// login modes and reached by its class (Model_ServiceLocator::service<...>());
// the device objects hand it their picture replies; and the player of the
// recording around an event that the face page opens (QVEventPlayerApi).
#pragma once

class QVPageRegistry;
class ServiceRegistry;

void registerPlaybackPages(QVPageRegistry& pages);
void registerPlaybackServices(ServiceRegistry& registry);
