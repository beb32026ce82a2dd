// Local playback's setup: the rows of its pages in the main window's page
// registry, not built yet: the local playback page (page 2,
// "Local_PlayBack", title text 1148) and the local file management page
// (page 4, "File_Management", title text 650).
#pragma once

class QVPageRegistry;

void registerLocalPlaybackPages(QVPageRegistry& pages);
