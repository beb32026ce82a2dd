// The settings subsystem's pages in the main window's page registry.
#pragma once

class QVPageRegistry;

// Registers the settings page ("System_Config").
void registerSettingsPages(QVPageRegistry& pages);
