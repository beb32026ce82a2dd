// The makers of the services the widgets subsystem offers to the service
// registry.
#pragma once

class QObject;
class QVStyleSheet;

// REGISTRY HOOKUP: the maker of the style-sheet service reached through
// Model_ServiceLocator::getWidgetStyleSheet(). The widgets' setup function
// registers it with the service registry once the registry takes makers by
// subsystem; until then the registry's factory calls it from makeStyleSheet.
QVStyleSheet* makeStyleSheetService(QObject* parent);
