// Remote playback's setup: its page (page 1, "Remote_PlayBack") in the main
// window's page registry, and what the window shell calls on that page.
#pragma once

class QVPageRegistry;
class ServiceRegistry;

void registerPlaybackPages(QVPageRegistry& pages);
void registerPlaybackServices(ServiceRegistry& registry);
