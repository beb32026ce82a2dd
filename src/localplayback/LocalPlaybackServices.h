// Local playback's setup: the rows of its pages in the main window's page
// registry: the local playback page (page 2, "Local_PlayBack", title text
// 1148) and the file management page (page 4,
// "File_Management", title text 650); and its services: the device
// interface's local playback sessions (QVLocalPlayApi), the program's
// single-file player (QVVideoPlayerApi), which pages reach through the
// service registry, and the local playback tree (qvLocalTreeModel, reached
// by its class, filled by the local playback page).
#pragma once

class QVPageRegistry;
class ServiceRegistry;

void registerLocalPlaybackPages(QVPageRegistry& pages);
void registerLocalPlaybackServices(ServiceRegistry& registry);
