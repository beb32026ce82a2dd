// The settings subsystem's pages in the main window's page registry.
#pragma once

class QVPageRegistry;

// Registers the row of the settings page (page 11, "System_Config", title
// text 279).
void registerSettingsPages(QVPageRegistry& pages);
